#ifndef ZEL_CONNECTIONSMODEL_H
#define ZEL_CONNECTIONSMODEL_H

#include "exe-monitor/monitor/monitor.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>

// One open application of the connections list.
struct Monitor::ModelConnection {
    int id = 0;
    QString name;
    QString type; // "HTTP" or "Direct"
    QDateTime date;
    QStringList windows;
};

// The runtime applications open at the moment, one row per connection that
// built its user interface: name, id, type and start date.
class Monitor::ConnectionsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ConnectionsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Appends a row for the connection, dated now.
    void addConnection(int id, const QString& name, const QString& type);
    // Removes the last row with the id; false when none has it.
    bool removeConnection(int id);
    bool containsId(int id) const;
    int idAt(int row) const;

    // Replace in place; the whole model is reset after each change.
    void setText(int id, const QString& text);
    void setWindowTitles(int id, const QStringList& titles);

private:
    QList<ModelConnection> m_Connections;
};

#endif
