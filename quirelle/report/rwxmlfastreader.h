#ifndef RWXMLFASTREADER_H
#define RWXMLFASTREADER_H

#include "quirelle/quirelle_global.h"

#include <QString>

class QIODevice;
class QTextCodec;
class RWXmlFastReader;

// A run of bytes that can be read as text.
class QUIRELLE_EXPORT RWByteSequence {
public:
    RWByteSequence() = default;
    virtual ~RWByteSequence() = default;
    virtual const char* getBytes() const = 0;
    virtual int getSize() const = 0;
    virtual void setCodec(QTextCodec* codec) { m_codec = codec; }

    bool matches(const char* bytes, int length) const;
    template <int N>
    bool matches(const char (&literal)[N]) const { return matches(literal, N - 1); }
    QString toString() const;

protected:
    QTextCodec* m_codec = nullptr;
};

// A growable byte buffer that keeps its block when cleared.
class QUIRELLE_EXPORT RWByteArray : public RWByteSequence {
public:
    RWByteArray();
    ~RWByteArray() override;
    RWByteArray(const RWByteArray&) = delete;
    RWByteArray& operator=(const RWByteArray&) = delete;

    const char* getBytes() const override { return m_data; }
    int getSize() const override { return m_size; }
    virtual void clear() { m_size = 0; }
    void append(char c)
    {
        if (m_size == m_capacity)
            grow();
        m_data[m_size++] = c;
    }

private:
    void grow();

    int m_capacity;
    int m_size;
    char* m_data;
};

// A qualified name with views of its prefix and its local name.
class QUIRELLE_EXPORT RWXmlName : public RWByteArray {
public:
    class RWXmlPrefixFragment : public RWByteSequence {
    public:
        explicit RWXmlPrefixFragment(const RWXmlName& name) : m_name(name) {}
        const char* getBytes() const override;
        int getSize() const override;

    private:
        const RWXmlName& m_name;
    };
    class RWXmlNameFragment : public RWByteSequence {
    public:
        explicit RWXmlNameFragment(const RWXmlName& name) : m_name(name) {}
        const char* getBytes() const override;
        int getSize() const override;

    private:
        const RWXmlName& m_name;
    };

    RWXmlName();
    void setCodec(QTextCodec* codec) override;
    void clear() override;
    void appendColon();
    const RWByteSequence& getPrefix() const { return m_prefix; }
    const RWByteSequence& getName() const { return m_localName; }
    const RWByteSequence& getQName() const { return *this; }

private:
    int m_colonIndex;
    RWXmlPrefixFragment m_prefix;
    RWXmlNameFragment m_localName;
};

// A byte range of the stream handed to a handler; readable as text while the
// callback that reports it runs.
class QUIRELLE_EXPORT RWXmlContentFragment {
public:
    // Bytes of a fragment that runs across chunk boundaries (buffered mode).
    class ByteArray {
    public:
        ByteArray() = default;
        ~ByteArray();
        ByteArray(const ByteArray&) = delete;
        ByteArray& operator=(const ByteArray&) = delete;
        void append(const char* bytes, qint64 n);
        void clear();
        const char* data() const { return m_data; }
        qint64 size() const { return m_size; }

    private:
        char* m_data = nullptr;
        qint64 m_size = 0;
        qint64 m_capacity = 0;
    };

    // A fragment longer than this keeps no bytes in memory; its text is read
    // back from the stored stream instead.
    static constexpr qint64 MaximumSavedBytes = 4 * 1024 * 1024;

    explicit RWXmlContentFragment(RWXmlFastReader* reader);

    long long getStartPos() const { return m_startPos; }
    long long getEndPos() const { return m_endPos; }
    RWXmlFastReader* getReader() const { return m_reader; }
    void setStartPos(long long pos);
    void setEndPos(long long pos)
    {
        m_endPos = pos;
        m_open = false;
    }
    void notifyStartOfBuffer(const char* buffer, int length);
    void notifyEndOfBuffer();
    QString toString(QIODevice* device) const;

private:
    void save(const char* bytes, qint64 n);

    RWXmlFastReader* m_reader;
    const char* m_buffer = nullptr;
    qint64 m_bufferLength = 0;
    qint64 m_bufferPos = 0;
    qint64 m_startPos = 0;
    qint64 m_endPos = -1;
    ByteArray m_saved;
    bool m_open = false;
    bool m_overflowed = false;
    int m_crossings = 0;
};

// The callbacks of the reader. Returning false stops the reader with
// errorString() as its error.
class QUIRELLE_EXPORT RWXmlContentHandler {
public:
    virtual bool processingInstruction(const RWXmlName& target, const RWXmlContentFragment& fragment) = 0;
    virtual bool startElementStart(const RWXmlName& name, long long pos) = 0;
    virtual bool attribute(const RWXmlName& name, const RWXmlContentFragment& value) = 0;
    virtual bool startElementEnd(long long pos, bool empty) = 0;
    virtual bool characters(const RWXmlContentFragment& fragment) = 0;
    virtual bool endElement(const RWXmlName& name, const RWXmlContentFragment& fragment) = 0;
    virtual bool comment(const RWXmlContentFragment& fragment) = 0;
    virtual bool doctypedecl(const RWXmlContentFragment& fragment) = 0;
    virtual QString errorString() const = 0;

    // Replaces the five predefined entities and numeric character references;
    // stops at the first reference it does not recognise.
    static QString decodeCharacterReferences(const QString& text);

protected:
    ~RWXmlContentHandler() = default;
};

// A non-validating XML tokenizer fed one chunk at a time. It reports names
// and byte ranges, never builds a tree and decodes text only on request.
class QUIRELLE_EXPORT RWXmlFastReader {
public:
    // Names longer than this are taken for a broken stream.
    static constexpr int MaximumNameLength = 64 * 1024;

    RWXmlFastReader(RWXmlContentHandler& handler, bool buffered);
    RWXmlFastReader(const RWXmlFastReader&) = delete;
    RWXmlFastReader& operator=(const RWXmlFastReader&) = delete;

    bool parse(const char* data, int start, int length);
    bool parse(const char* data, int index);

    QString errorString() const { return m_errorString; }
    QTextCodec* getCodec() const { return m_codec; }
    qint64 getCurrentPosition() const { return m_position; }
    bool isBuffered() const { return m_buffered; }
    void setStripAttributeValues(bool strip) { m_stripAttributeValues = strip; }

private:
    bool fail(const char* message, char c);
    bool handlerFailed();
    bool appendTo(RWXmlName& name, char c);

    RWXmlContentHandler& m_handler;
    RWXmlContentFragment m_fragment;
    qint64 m_position;
    QTextCodec* m_codec;
    int m_state;
    RWXmlName m_elementName;
    RWXmlName m_attributeName;
    QString m_errorString;
    char m_quote;
    bool m_buffered;
    bool m_stripAttributeValues;
};

#endif
