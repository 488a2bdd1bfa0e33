/*
 * Merges requests for the same picture name into one transfer and fans the result out to all of
 * them. A new name enters m_waiting under a fresh id and a signal starts the transfer. The entry
 * leaves when pictureReceived or transferFailed brings that id back, or when stopFTPicture has
 * removed its last request.
 */
#include "exe-monitor/connection/ktbftimagemanager.h"

#include "controller/images/pixmapfactory.h"

KTBFTImageManager::KTBFTImageManager(QObject* parent)
    : QObject(parent)
{
}

void KTBFTImageManager::getPicture(FTPictureRequest const& request)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->name == request.name) {
            it->requests.append(request);
            return;
        }
    }
    // Ids run -1, -2, -3 and so on and are not reused, so a late answer to a cancelled transfer
    // finds no entry.
    const int id = --m_lastId;
    m_waiting.insert(id, Waiting{request.name, {request}});
    emit mustGetFTPicture(id, request.name);
}

void KTBFTImageManager::stopFTPicture(Shared<Node> const& node, bool nodeDeleted, bool background)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        QList<FTPictureRequest>& requests = it->requests;
        // Runs backwards so that removeAt does not shift the indexes still to be visited.
        for (int i = requests.size() - 1; i >= 0; --i) {
            const FTPictureRequest& request = requests.at(i);
            if (request.node == node && (nodeDeleted || request.background == background))
                requests.removeAt(i);
        }
        if (requests.isEmpty()) {
            emit mustCancelFTPicture(it.key());
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
}

int KTBFTImageManager::numImageTransfers() const
{
    int count = 0;
    for (const Waiting& waiting : m_waiting)
        count += waiting.requests.size();
    return count;
}

void KTBFTImageManager::pictureReceived(int id, const QByteArray& data)
{
    // take() removes the entry before anything is delivered, so a request made during delivery
    // starts a new transfer. An unknown id yields an empty list.
    const QList<FTPictureRequest> requests = m_waiting.take(id).requests;
    if (requests.isEmpty())
        return;
    const bool svg = data.contains("<svg");
    const bool animated = !svg && PixMapFactory::isAnimated(&data);
    for (const FTPictureRequest& request : requests) {
        if (!request.context)
            continue;
        if (svg)
            request.deliverSVG(data);
        else if (animated)
            request.deliverMovie(data);
        else
            request.deliverPixmap(data);
    }
}

void KTBFTImageManager::transferFailed(int id, const QString&)
{
    // Failure reaches each request as an empty pixmap delivery, since the format is not known
    // here.
    const QList<FTPictureRequest> requests = m_waiting.take(id).requests;
    for (const FTPictureRequest& request : requests)
        if (request.context)
            request.deliverPixmap(QByteArray());
}

#include "moc_ktbftimagemanager.cpp"
