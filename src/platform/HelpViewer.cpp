/*
 * A help window that shows the pages of a HelpBook in a text browser, beside a contents list and
 * under back, forward and home buttons. Pages are addressed as zhelp:/name#anchor URLs, and the
 * browser subclass answers those from the book and loads nothing else. load reads a file only when
 * its path or change time differs from the last one, refills the list and sets the language of the
 * window's texts; openIndex and openContext call load and then showPage, which also brings the
 * window forward. Clicked links go through followLink, and every change of page selects the
 * matching row through syncContents.
 */
#include "platform/HelpViewer.h"

#include "platform/Shell.h"
#include "ui/Icons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kScheme = QStringLiteral("zhelp");

// Example: "prefs#colors" becomes zhelp:/prefs with the fragment colors; a page name without #
// gets no fragment.
QUrl pageUrl(const QString &page)
{
    QUrl url;
    url.setScheme(kScheme);
    const int hash = int(page.indexOf(QLatin1Char('#')));
    url.setPath(QLatin1Char('/') + (hash < 0 ? page : page.left(hash)));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    return url;
}

QString pageName(const QUrl &url)
{
    // Drops the leading slash pageUrl adds; the fragment is not part of the name.
    return url.path().mid(1);
}

// Serves the pages of the help file to the text browser.
class HelpBrowser : public QTextBrowser
{
public:
    // Keeps a reference to the viewer's own m_book, so a later load that assigns a new book into
    // it is seen here without building a new browser.
    HelpBrowser(const HelpBook &book, QWidget *parent) : QTextBrowser(parent), m_book(book) {}

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme() == kScheme) {
            // Both resource types are answered with the page's HTML; a name the book lacks gets a
            // heading with its escaped name instead of an empty view.
            if (type == QTextDocument::HtmlResource || type == QTextDocument::UnknownResource) {
                const QString page = pageName(name);
                if (m_book.contains(page))
                    return m_book.page(page);
                return QStringLiteral("<h1>%1</h1>").arg(page.toHtmlEscaped());
            }
            return {}; // the pages hold text only
        }
        return {}; // never fetch anything from outside the help file
    }

private:
    const HelpBook &m_book;
};

} // namespace

HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Zandolin"));
    resize(920, 640);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_back->setIcon(themeIcon(QStringLiteral("go-previous")));
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_forward->setIcon(themeIcon(QStringLiteral("go-next")));
    m_home = new QToolButton(this);
    m_home->setObjectName(QStringLiteral("HelpHome"));
    m_home->setIcon(themeIcon(QStringLiteral("go-home")));

    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_browser = new HelpBrowser(m_book, this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // The browser follows no link on its own: anchorClicked goes to followLink, which sends web
    // and mail links to the desktop.
    m_browser->setOpenLinks(false);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_contents);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    split->setSizes({250, 670});

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(m_home);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    // Home shows the book's index page, which loads the current file whatever it is.
    connect(m_home, &QToolButton::clicked, this, [this] { showPage(m_book.indexPage()); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::syncContents);
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showPage(item->data(Qt::UserRole).toString()); });
    // Back and forward stay disabled until the browser reports history to go to.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // The texts are English until a file is loaded.
    applyTexts(false);
}

HelpViewer::~HelpViewer() = default;

bool HelpViewer::load(const QString &helpFile)
{
    const QFileInfo fi(helpFile);
    if (!fi.isFile())
        return false;
    // Read again when the file changed, or another language's file is asked for.
    if (fi.absoluteFilePath() == m_file && fi.lastModified() == m_fileTime)
        return true;
    Result<HelpBook> r = HelpBook::read(fi.absoluteFilePath());
    if (!r)
        return false;
    m_book = std::move(r.value);
    m_file = fi.absoluteFilePath();
    m_fileTime = fi.lastModified();
    // History from the previous file could point at pages the new one does not have.
    m_browser->clearHistory();
    m_stale = true; // the page on view, if any, came from the previous file
    m_contents->clear();
    for (const QString &page : m_book.pageNames()) {
        auto *item = new QListWidgetItem(m_book.pageTitle(page), m_contents);
        item->setData(Qt::UserRole, page);
    }
    setWindowTitle(m_book.title().isEmpty() ? QStringLiteral("Zandolin") : m_book.title());
    // A file whose base name ends in French gets French tooltips and accessible names; any other
    // file gets English ones.
    applyTexts(fi.completeBaseName().endsWith(QLatin1String("French")));
    return true;
}

void HelpViewer::applyTexts(bool french)
{
    // The window speaks the language of the help file it shows: French for
    // the French file, English for the other.
    const auto name = [french](QWidget *w, const char *english, const char *inFrench) {
        const QString text = french ? QString::fromUtf8(inFrench) : QString::fromUtf8(english);
        w->setAccessibleName(text);
        w->setToolTip(text);
    };
    name(m_back, "Back", "Précédent");
    name(m_forward, "Forward", "Suivant");
    name(m_home, "Contents page", "Page du sommaire");
    name(m_contents, "Help pages", "Pages de l'aide");
    name(m_browser, "Help page", "Page d'aide");
}

bool HelpViewer::openIndex(const QString &helpFile)
{
    if (!load(helpFile))
        return false;
    showPage(m_book.indexPage());
    return true;
}

bool HelpViewer::openContext(const QString &helpFile, int context)
{
    if (!load(helpFile))
        return false;
    const QString page = m_book.contextPage(context);
    // The context page is used only when its name, without the #anchor, is a page of the book;
    // otherwise, or for an unknown number, the index page opens.
    showPage(page.isEmpty() || !m_book.contains(page.section(QLatin1Char('#'), 0, 0)) ? m_book.indexPage() : page);
    return true;
}

QString HelpViewer::currentPage() const
{
    const QUrl src = m_browser->source();
    // Empty when the view shows nothing from the help file.
    return src.scheme() == kScheme ? pageName(src) : QString();
}

void HelpViewer::showPage(const QString &page)
{
    const QUrl url = pageUrl(page);
    // Compared without fragments, so a move to another anchor on the same page counts as the same
    // address.
    const bool same = m_browser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment);
    m_browser->setSource(url, QTextDocument::HtmlResource);
    // After a load, the same address may name a page whose text has changed, so it is reloaded
    // once.
    if (same && m_stale)
        m_browser->reload(); // the browser does not load the same address again by itself
    m_stale = false;
    show();
    raise();
    activateWindow();
}

void HelpViewer::followLink(const QUrl &url)
{
    // Relative links resolve against the page on view: "other" from zhelp:/prefs gives
    // zhelp:/other.
    const QUrl target = m_browser->source().resolved(url);
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        Shell::openWeb(target.toString());
    else if (scheme == QLatin1String("mailto"))
        Shell::openMail(target.path());
    else if (scheme == kScheme)
        m_browser->setSource(target, QTextDocument::HtmlResource);
}

void HelpViewer::syncContents(const QUrl &source)
{
    // The browser tells the new address before its source() has it.
    const QString page = source.scheme() == kScheme ? pageName(source) : QString();
    // An address outside the help file, or a page missing from the list, leaves the selection as
    // it was.
    for (int i = 0; i < m_contents->count(); ++i)
        if (m_contents->item(i)->data(Qt::UserRole).toString() == page) {
            // Signals are blocked while the row changes, so the list's listeners do not react to a
            // change that came from the browser.
            const QSignalBlocker block(m_contents);
            m_contents->setCurrentRow(i);
            return;
        }
}
