#pragma once

#include "comm/CallLog.h"
#include "settings/LanguageTarget.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

// The call history: the calls of the book's log younger than the retention,
// in date groups (a tree, groups in the order they first occur in the log)
// and the chosen group's calls in a list. Close prunes the log: it reads it
// again and rewrites what is young enough, only when it read whole, so a
// call logged while the window was open is never lost.
class TFHistory : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    explicit TFHistory(QWidget *parent = nullptr);
    void applyLanguage(const Texts &texts) override;

    // Open: the log read, filtered by `storageMonths` × 30 days, grouped; the
    // last group selected. An empty path (a book never saved) shows nothing.
    void FormShow(const QString &logPath, double storageMonths);
    // Choose a group: its calls in the list.
    void TreeView1Change();
    // Dial the selected call again.
    void CBDialClick();
    // Prune the log and close.
    void CBCloseClick();

    const std::vector<TLog> &entries() const { return m_entries; }
    QTreeWidget *tree() const { return m_tree; }
    QTreeWidget *list() const { return m_list; }

    // The clock the retention and the groups are measured from.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Opens the dial dialog (modal) on an entry.
    std::function<void(const TLog &)> dialAgain;
    // Texts of the log, in the book's code page.
    std::function<QString(const QByteArray &)> decode = [](const QByteArray &b) { return QString::fromLatin1(b); };

private:
    QTreeWidget *m_tree;
    QTreeWidget *m_list;
    QPushButton *m_dial, *m_close;
    std::array<QString, 14> m_groups;
    std::vector<TLog> m_entries;
    QString m_logPath;
    double m_storage = 3;
};
