/*
 * Keeps the category table and its images and pushes both to the widgets given by showIn. Every
 * change through set or loadUserFiles calls refresh, so the filter, the picker and the list icons
 * always follow the same table. A target not registered yet is skipped, so calling set before
 * showIn only stores.
 */
#include "book/CategorySet.h"

#include "book/CategoryImages.h"
#include "book/CategoryPickers.h"
#include "core/AppPaths.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

CategorySet::CategorySet() : m_table(CategoryTable::builtIn()), m_images(CategoryImages::builtIn()) {}

void CategorySet::showIn(QComboBox *filter, QComboBox *picker, std::function<void(const QList<QIcon> &)> listIcons)
{
    m_filter = filter;
    m_picker = picker;
    m_listIcons = std::move(listIcons);
    refresh();
}

void CategorySet::set(const CategoryTable &table, const QList<QImage> &images)
{
    m_table = table;
    m_images = images;
    refresh();
}

// The images are read first; when they fail, the table file is not read and neither member
// changes.
Status CategorySet::loadUserFiles(const AppPaths &paths)
{
    Result<QList<QImage>> images = CategoryImages::readFile(paths.imageListFile());
    if (!images)
        return Status::failure(images.message);
    set(CategoryTable::readFile(paths.categoryFile()), images.value);
    return Status::success();
}

void CategorySet::refresh()
{
    // The filter shows the "All" text for position 0, the picker the built-in name of position 0.
    if (m_filter)
        CategoryPickers::fill(m_filter, m_table, m_images, CategoryTable::builtInAllText());
    if (m_picker)
        CategoryPickers::fill(m_picker, m_table, m_images, QString::fromLatin1(CategoryTable::builtInName(0)));
    if (m_listIcons) {
        QList<QIcon> icons;
        icons.reserve(m_images.size());
        for (const QImage &img : m_images)
            icons.append(QIcon(QPixmap::fromImage(img)));
        m_listIcons(icons);
    }
}
