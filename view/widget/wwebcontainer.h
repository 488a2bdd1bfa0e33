#ifndef ZEL_WWEBCONTAINER_H
#define ZEL_WWEBCONTAINER_H

#include "view/widget/webcontainer.h"

#include <QHash>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebPage>

class QLabel;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QWebFrame;
class QWebView;
class WWebContainer;

// The page of a web container. Its network access manager comes from the
// adapter (the session's HTTP stack and the program's cookie jar); the
// page's console messages go to the session's log.
class WWebPage : public QWebPage {
    Q_OBJECT
public:
    WWebPage(WWebContainer* container, QObject* parent);
    ~WWebPage() override;

protected:
    void javaScriptConsoleMessage(QString const& message, int lineNumber, QString const& sourceID) override;

private:
    QPointer<WWebContainer> m_container;
};

// Shows a web page inside a form: in URL mode the page whose address is the
// field's value, under a title bar with Back, Forward and a progress bar; in
// component mode a web component page that talks to the field through the
// script object "gICAPI", published only while the page lies inside the
// web components location (docs/webcomponents.md). The module zel_web.
class WWebContainer : public WebContainer {
    Q_OBJECT
    Q_PROPERTY(QString QAData READ QAData)
    Q_PROPERTY(bool QAHScrollBarVisible READ QAHScrollBarVisible)
    Q_PROPERTY(bool QAVScrollBarVisible READ QAVScrollBarVisible)
public:
    // The bridge belongs to the adapter (its hostObject); the container
    // reaches it through a guarded pointer.
    WWebContainer(WebContainerHost* host, QWidget* parent, QString const& name,
                  WebContainerHost::WebContainerMode mode, JScriptReceiver* bridge);
    ~WWebContainer() override;

    WebContainerHost::WebContainerMode mode() const override { return m_mode; }
    QUrl url() const override;
    void focusPage() override;
    QWebView* webView() const { return m_view; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* forwardButton() const { return m_forward; }
    QProgressBar* progressBar() const { return m_progress; }

    void load(QString const& url) override;
    void setValue(QString const& value) override;
    void setFProperty(QString const& json) override;
    void transmitSetFocus() override;
    void transmitFocusOut() override;
    void setError(QString const& text) override;
    void writeLog(int level, QString const& text) const override;
    QString shownValue(QString const& value) const override;
    void setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy) override;
    void setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy policy) override;
    // Publishes the bridge when the page lies inside the web components
    // location; a page elsewhere gets none.
    void populateJavaScriptWindowObject();

    QString QAData() const;
    bool QAHScrollBarVisible() const;
    bool QAVScrollBarVisible() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void loadStarted();
    void loadProgress(int progress);
    void loadFinished(bool ok);
    void titleChanged(QString const& title);
    void urlChanged(QUrl const& url);
    void on_downloadRequested(QNetworkRequest const& request);
    void on_replyFinished();
    void on_unsupportedContent(QNetworkReply* reply);
    void showError();
    void on_loadFinished(bool ok);
    void on_populateJavaScriptWindowObject();

private:
    void buildTitleBar();
    void restartReadyTimer();
    void startDownload(QNetworkRequest const& request, QString const& fileName);

    WebContainerHostPointer m_host;
    QLabel* m_title = nullptr;
    QWebView* m_view = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QProgressBar* m_progress = nullptr;
    QHash<QNetworkReply*, QString> m_downloads;
    QPointer<JScriptReceiver> m_bridge;
    WebContainerHost::WebContainerMode m_mode;
    QString m_errorText;
    int m_readyTimer = 0;
    int m_sizeTimer = 0;
    bool m_windowObjectPopulated = false;
    bool m_loadFinished = false;
    bool m_loadOk = false;
};

#endif
