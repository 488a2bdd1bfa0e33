/*
 * Exports the printable pages of a report file as JPEG images, one file per page.
 * convertSvgFileToImages starts the load, and the report manager's signals drive the rest: a page
 * signal renders and saves an image, an abort signal records the failure that is returned
 * afterwards.
 */
#include "tessaly/rwreportimagewriter.h"

#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextStream>

RWReportImageWriter::RWReportImageWriter()
{
    RWReportManager* manager = RWReportManager::getInstance();
    connect(manager, &RWReportManager::loadedPrintablePage, this, &RWReportImageWriter::onManagerLoadedPrintablePage);
    connect(manager, &RWReportManager::abortedLoading, this, &RWReportImageWriter::onManagerAbortedLoading);
}

bool RWReportImageWriter::convertSvgFileToImages(const QString& fileName, QString& errorString)
{
    m_failed = false;
    // Set before loading, because the page slot builds the image names from it.
    m_fileName = fileName;
    if (!fileName.isEmpty()) {
        // Synchronous: every page and an abort arrive before loadReport returns.
        if (!RWReportManager::getInstance()->loadReport(fileName, errorString, true))
            return false;
    }
    errorString = m_errorText;
    return !m_failed;
}

// "in/report.svg" with index 0 gives "report0001.jpg": the directory is dropped, so the name is
// relative to the working directory. The field width also applies to ".jpg", which fills its four
// characters exactly.
QString RWReportImageWriter::imageFileName(const QString& reportFileName, int index)
{
    QString name;
    QTextStream stream(&name);
    stream << QFileInfo(reportFileName).baseName();
    stream.setFieldWidth(4);
    stream.setPadChar(QLatin1Char('0'));
    stream.setFieldAlignment(QTextStream::AlignRight);
    stream << index + 1 << ".jpg";
    stream.flush();
    return name;
}

void RWReportImageWriter::onManagerLoadedPrintablePage(RWReport* report, int index, bool)
{
    // Each image takes the size of its own page: the page is loaded (again,
    // it may have been updated) before its size is read.
    report->reload(index);
    const QSizeF size = report->getSize();
    // Scales by 4/3, so a page of 595 by 842 becomes 793 by 1122 pixels once cut to int. The
    // negated test below skips NaN as well.
    const double width = size.width() * 1.3333333333333333;
    const double height = size.height() * 1.3333333333333333;
    if (!(width >= 1 && height >= 1 && width < 1e6 && height < 1e6))
        return;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    report->render(&painter, index);
    painter.end();
    image.save(imageFileName(m_fileName, index), "JPG", -1);
}

void RWReportImageWriter::onManagerAbortedLoading(RWReport*, const QString& msg, RWRemoteException*)
{
    m_failed = true;
    m_errorText = msg;
}

#include "moc_rwreportimagewriter.cpp"
