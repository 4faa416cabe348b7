// The help document: a page for every help context the dialogs open, and
// links between the pages that all lead somewhere.
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The tests walk this list, not the resource directory, so a page added there but not here is not
// opened or searched for links.
const QStringList& Pages() {
    static const QStringList pages = {
        "contents.html", "using-help.html", "topic-13.html", "topic-14.html", "topic-15.html",
        "topic-16.html", "topic-17.html",   "topic-18.html", "topic-19.html", "topic-20.html",
        "topic-21.html", "topic-22.html",   "topic-23.html", "topic-24.html", "topic-25.html",
        "topic-26.html", "topic-27.html",   "topic-28.html", "topic-29.html", "topic-30.html",
        "topic-31.html", "topic-32.html",
    };
    return pages;
}

// A resource that cannot be opened gives an empty string, so callers test for emptiness to find a
// missing page.
QString Read(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QUrl PageUrl(const QString& page) { return QUrl("qrc:/help/" + page); }

TEST(HelpDocument, EveryPageShowsInATextBrowser) {
    QTextBrowser browser;
    for (const QString& page : Pages()) {
        ASSERT_TRUE(QFile::exists(":/help/" + page)) << page.toStdString();
        browser.setSource(PageUrl(page));
        EXPECT_FALSE(browser.documentTitle().isEmpty()) << page.toStdString();
        EXPECT_GT(browser.toPlainText().size(), 300) << page.toStdString();
    }
}

TEST(HelpDocument, EveryLinkResolvesToAPageAndAnchor) {
    static const QRegularExpression link(R"re((?:href|src)="([^"]+)")re");
    for (const QString& page : Pages()) {
        const QString html = Read(":/help/" + page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        auto it = link.globalMatch(html);
        while (it.hasNext()) {
            const QString href = it.next().captured(1);
            // Resolves as a browser would: on topic-13.html, "#a" stays on that page and
            // "topic-14.html#a" becomes qrc:/help/topic-14.html#a. A link to the web keeps its own
            // scheme and fails the next check.
            const QUrl target = PageUrl(page).resolved(QUrl(href));
            const std::string where = page.toStdString() + " -> " + href.toStdString();
            ASSERT_EQ(target.scheme(), "qrc") << where;
            const QString targetHtml = Read(":" + target.path());
            EXPECT_FALSE(targetHtml.isEmpty()) << where;
            if (target.hasFragment()) {
                // Only a name attribute counts as an anchor; an id would not be found.
                EXPECT_TRUE(targetHtml.contains(QStringLiteral("name=\"%1\"").arg(target.fragment())))
                    << where;
            }
        }
    }
}

TEST(HelpDocument, ContentsLeadsToEveryPage) {
    const QString contents = Read(":/help/contents.html");
    for (const QString& page : Pages()) {
        if (page == "contents.html") continue;
        // The closing quote is part of the match, so a link to an anchor within the page does not
        // count.
        EXPECT_TRUE(contents.contains("href=\"" + page + "\"")) << page.toStdString();
    }
}

}  // namespace
