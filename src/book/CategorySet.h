#pragma once

#include "book/CategoryTable.h"
#include "core/Result.h"

#include <QImage>
#include <QList>

#include <functional>

class AppPaths;
class QIcon;
class QComboBox;

// The categories in use: the table and its 16x16 images, shown in the
// list's filter, the record form's picker and the list's icons. The
// built-in ones until the user's category files replace them.
class CategorySet
{
public:
    CategorySet();

    const CategoryTable &table() const { return m_table; }
    const QList<QImage> &images() const { return m_images; }

    // Where the categories show; filled now and after every change.
    void showIn(QComboBox *filter, QComboBox *picker, std::function<void(const QList<QIcon> &)> listIcons);
    void set(const CategoryTable &table, const QList<QImage> &images);
    // The user's category and image-list files; on failure (the message
    // is returned) the categories stay as they were.
    Status loadUserFiles(const AppPaths &paths);

private:
    void refresh();

    CategoryTable m_table;
    QList<QImage> m_images;
    QComboBox *m_filter = nullptr;
    QComboBox *m_picker = nullptr;
    std::function<void(const QList<QIcon> &)> m_listIcons;
};
