#ifndef ZEL_TEST_MESSAGECAPTURE_H
#define ZEL_TEST_MESSAGECAPTURE_H

#include <QStringList>
#include <QtGlobal>

// The Qt messages of one type written while it exists, each as its text or,
// with `withCategory`, as "category|text". Only one lives at a time.
class MessageCapture {
public:
    explicit MessageCapture(QtMsgType type, bool withCategory = false)
        : m_type(type)
        , m_withCategory(withCategory)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& lines() const { return m_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        MessageCapture* self = s_current;
        if (!self || type != self->m_type)
            return;
        self->m_lines.append(self->m_withCategory ? QLatin1String(context.category) + QLatin1Char('|') + text
                                                  : text);
    }

    static inline MessageCapture* s_current = nullptr;
    QtMsgType m_type;
    bool m_withCategory;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

#endif
