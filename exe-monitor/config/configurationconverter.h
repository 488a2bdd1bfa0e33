#ifndef ZEL_CONFIGURATIONCONVERTER_H
#define ZEL_CONFIGURATIONCONVERTER_H

#include <QDomDocument>
#include <QString>

#include <map>
#include <memory>

// Brings a configuration document read from a file up to the current format
// (Utilities::getFE_CONFIG_VERSION). Each converter takes one version to the
// next; they are made on first use and kept until cleanUp (or the end of
// the process, which frees them too).
class ConfigurationConverter {
public:
    virtual ~ConfigurationConverter() = default;

    // A document without a version counts as version 1. Versions newer than
    // the current one are read as they are. Returns false, with *error set,
    // for a version that is no positive number.
    static bool convert(QDomDocument& document, QString* error);
    // Deletes the cached converters; called when the monitor ends.
    static void cleanUp();

protected:
    // Converts a document of version `from` into version `from` + 1.
    virtual void convertToNext(QDomDocument& document) const = 0;

private:
    static ConfigurationConverter* getConverter(int fromVersion);
    static std::map<int, std::unique_ptr<ConfigurationConverter>>& converters();
};

// Version 1 (and unversioned) documents name the monitor options with the old
// names and describe each button style as two booleans.
class ConfigurationConverterV1 : public ConfigurationConverter {
protected:
    void convertToNext(QDomDocument& document) const override;
};

#endif
