#ifndef RWPAGEREADER_H
#define RWPAGEREADER_H

#include "quirelle/quirelle_global.h"
#include "quirelle/report/rwpageset.h"

#include <QIODevice>
#include <QList>

// One page delivered as a standalone SVG document, assembled while it is read
// from ranges of the stored stream and a few fixed strings. Read once.
class QUIRELLE_EXPORT RWPage::Reader : public QIODevice {
    Q_OBJECT
public:
    // One piece of the output: the bytes [start, end] of some source.
    class ReadFragment : public RWLocator {
    public:
        ReadFragment() = default;
        ReadFragment(qint64 start, qint64 end) : RWLocator(start, end), m_position(start) {}
        explicit ReadFragment(const RWLocator& range) : RWLocator(range), m_position(range.getStartPos()) {}
        void setPos(long long start, long long end) override
        {
            RWLocator::setPos(start, end);
            m_position = start;
        }
        void setStartPos(long long start) override
        {
            RWLocator::setStartPos(start);
            m_position = start;
        }
        virtual qint64 copy(char* buffer, long long maxSize) = 0;
        qint64 getBytesLeft() const { return m_end + 1 - m_position; }

    protected:
        qint64 m_position = 0;
    };

    class IODeviceReadFragment : public ReadFragment {
    public:
        IODeviceReadFragment(QIODevice* device, const RWLocator& range) : ReadFragment(range), m_device(device) {}
        qint64 copy(char* buffer, long long maxSize) override;

    private:
        QIODevice* m_device;
    };

    class StringReadFragment : public ReadFragment {
    public:
        explicit StringReadFragment(const QByteArray& text);
        ~StringReadFragment() override;
        StringReadFragment(const StringReadFragment&) = delete;
        StringReadFragment& operator=(const StringReadFragment&) = delete;
        qint64 copy(char* buffer, long long maxSize) override;

    private:
        char* m_text;
    };

    explicit Reader(RWPage& page);
    ~Reader() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct Cut {
        RWLocator range;
        const RWLocator* value; // stored range delivered in place of the cut
        const QByteArray* replacement; // or these bytes; neither: removed
    };
    void appendString(const QByteArray& text);
    // Delivers a stored range with the given cuts (and the page set's
    // rewrites inside it) taken out.
    void appendStored(const RWLocator& range, QList<Cut> cuts);

    RWPage* m_page;
    QList<ReadFragment*> m_fragments;
};

#endif
