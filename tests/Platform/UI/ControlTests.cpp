#include "tests/support/ShownTexts.h"
#include "tests/support/UITest.h"
#include "tests/support/WholeWords.h"

#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UIPickerView.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Refuses any change that would put a digit into the field.
class NoDigits : public UITextFieldDelegate {
public:
    std::vector<std::tuple<int, int, QString>> asked;
    bool shouldChangeCharactersIn(UITextField &, int location, int length, const QString &text) override
    {
        asked.emplace_back(location, length, text);
        return !text.contains(QRegularExpression(QStringLiteral("[0-9]")));
    }
};

TEST(ControlTest, TextFieldDelegateSeesEachChangeAndMayRefuseIt)
{
    UITextField field;
    NoDigits delegate;
    field.setDelegate(&delegate);
    QTest::keyClicks(&field, QStringLiteral("ab1c"));
    EXPECT_EQ(field.text(), "abc");
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "ab");
    ASSERT_EQ(delegate.asked.size(), 5u);
    EXPECT_EQ(delegate.asked[2], std::make_tuple(2, 0, QStringLiteral("1")));
    EXPECT_EQ(delegate.asked[4], std::make_tuple(2, 1, QString()));
}

// A symbol beside a title grows with the person's text size, never below its own size; a picture that fills a button
// of a fixed size keeps its size.
TEST(ControlTest, AButtonsSymbolGrowsWithTheTextWhenItAdjusts)
{
    QImage symbol(20, 20, QImage::Format_ARGB32);
    symbol.fill(Qt::blue);
    struct Case {
        bool adjusts;
        double scale;
        QSize icon;
    };
    for (const Case &c : {Case{true, 1.0, {20, 20}}, Case{true, 2.0, {40, 40}}, Case{true, 0.8, {20, 20}},
                          Case{false, 2.0, {20, 20}}}) {
        SCOPED_TRACE(c.scale);
        UIFont::setFontScale(c.scale);
        UIButton button;
        button.setAdjustsImageSizeForAccessibilityContentSizeCategory(c.adjusts);
        button.setImage(UIImage(symbol));
        // Pressing or tinting it draws it again, at the same size.
        button.setTintColor(Qt::red);
        EXPECT_EQ(button.iconSize(), c.icon) << c.adjusts;
    }
    UIFont::setFontScale(1.0);
}

TEST(ControlTest, ButtonShowsTheTitleOfItsState)
{
    UIButton button;
    button.setTitle(QStringLiteral("Call"));
    button.setTitle(QStringLiteral("Calling"), UIButton::State::selected);
    EXPECT_EQ(button.currentTitle(), "Call");
    button.setSelected(true);
    EXPECT_EQ(button.currentTitle(), "Calling");
    EXPECT_EQ(button.text(), "Calling");
    button.setEnabled(false);
    // Disabled has no title of its own and falls back to normal.
    EXPECT_EQ(button.currentState(), UIButton::State::disabled);
    EXPECT_EQ(button.text(), "Call");
}

// The button paints its own background and title: a pressed one goes a shade darker, and the title keeps the colour
// of its state whatever the style of the screen around it.
TEST(ControlTest, ButtonPaintsItsBackgroundAndTheTitleColourOfItsState)
{
    QWidget screen;
    screen.setStyleSheet(QStringLiteral("QWidget { color: green; }"));
    auto *button = new UIButton(&screen);
    button->setTitle(QStringLiteral("WWWWWW"));
    button->setTitleColor(QColor(255, 0, 0));
    button->setBackgroundColor(QColor(0, 0, 255));
    button->setCornerRadius(8);
    button->resize(button->sizeHint());
    screen.resize(button->size());
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const auto painted = [&] {
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int red = 0, green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                red += pixel.red() > 200 && pixel.blue() < 60;
                green += pixel.green() > 100 && pixel.red() < 60 && pixel.blue() < 60;
            }
        return std::tuple{image.pixelColor(image.width() / 2, 2), image.pixelColor(0, 0), red, green};
    };
    const auto [fill, corner, red, green] = painted();
    EXPECT_EQ(fill, QColor(0, 0, 255));
    EXPECT_NE(corner, QColor(0, 0, 255)) << "the corners are round";
    EXPECT_GT(red, 20) << "the title in its own colour";
    EXPECT_EQ(green, 0) << "not in the screen's";

    QTest::mousePress(button, Qt::LeftButton);
    const auto [pressedFill, pressedCorner, pressedRed, pressedGreen] = painted();
    EXPECT_EQ(pressedFill.rgb(), QColor(0, 0, 255).darker(115).rgb());
    EXPECT_EQ(pressedRed, 0) << "a pressed title is paler";
    QTest::mouseRelease(button, Qt::LeftButton);
}

// An alert's texts may carry a relative's name or words (a push shown while the app is open): markup in them is
// shown as the characters it is, never drawn or followed.
TEST(ControlTest, AlertShowsMarkupInItsTextsAsPlainText)
{
    const QString title = QStringLiteral("New <b>Comment</b>");
    const QString message =
        QStringLiteral("Ada <img src=\"/etc/hostname\"> has commented: <a href=\"https://x.example\">look</a>");
    UIAlertController alert(title, message, UIAlertController::Style::alert);
    alert.loadViewIfNeeded();
    QStringList shown;
    for (const QLabel *label : alert.view()->findChildren<QLabel *>()) {
        // How a label decides whether its text is markup.
        const bool markup = label->textFormat() == Qt::RichText
                            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        EXPECT_FALSE(markup) << label->text().toStdString();
        shown << label->text();
    }
    EXPECT_TRUE(shown.contains(title));
    EXPECT_TRUE(shown.contains(message));
}

// Rows, bar titles, section headers and the refresh title show names and words from other people: markup in them is
// shown as the characters it is, never drawn or fetched, unless a view asks for markup itself.
TEST(ControlTest, RowsTitlesAndHeadersShowMarkupAsPlainText)
{
    const QString markup = QStringLiteral("<b>Ada</b><img src=\"file:///etc/hostname\">");

    UITableViewCell cell(UITableViewCell::Style::subtitle);
    cell.textLabel()->setText(markup);
    cell.detailTextLabel()->setText(markup);
    cell.setAccessoryType(UITableViewCell::AccessoryType::checkmark);
    EXPECT_FALSE(drawsMarkup(cell.textLabel()));
    EXPECT_FALSE(drawsMarkup(cell.detailTextLabel()));

    // A short one, so that the title is not shortened.
    const QString name = QStringLiteral("<b>Ada</b>");
    UINavigationBar bar;
    bar.resize(390, UINavigationBar::barHeight);
    UINavigationItem item;
    item.setTitle(name);
    bar.show(&item, QString(), false);
    bar.QWidget::show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsLiterally(&bar, name)) << shownTexts(&bar).join('|').toStdString();

    struct Sections : UITableViewDataSource {
        QString title;
        int numberOfRowsInSection(UITableView &, int) override { return 0; }
        UITableViewCell *cellForRowAt(UITableView &, const IndexPath &) override { return nullptr; }
        QString titleForHeaderInSection(UITableView &, int) override { return title; }
    } sections;
    sections.title = markup;
    UITableView table(UITableView::Style::grouped);
    table.resize(390, 300);
    table.setDataSource(&sections);
    table.reloadData();
    table.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(table.headerView(0));
    EXPECT_TRUE(showsLiterally(table.headerView(0), markup.toUpper()));

    UIRefreshControl refresh;
    refresh.setAttributedTitle(markup);
    EXPECT_TRUE(showsLiterally(&refresh, markup));
}

// The tab titles grow with the person's text size as every other text does, and the bar grows with them, so that
// they are neither small nor cut.
TEST(ControlTest, TabTitlesGrowWithTheTextSize)
{
    std::map<double, int> titlePixels;
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        UITabBarItem feed;
        feed.setTitle(QStringLiteral("Feed"));
        feed.setImage(QIcon(QPixmap(26, 26)));
        UITabBarItem activity;
        activity.setTitle(QStringLiteral("Daily Activity"));
        UITabBar bar;
        bar.resize(390, bar.height());
        bar.setItems({&feed, &activity});
        bar.show();
        QCoreApplication::processEvents();
        QToolButton *button = bar.buttonAt(0);
        ASSERT_TRUE(button);
        titlePixels[scale] = button->fontInfo().pixelSize();
        EXPECT_GE(bar.height(), button->sizeHint().height()) << scale;
        EXPECT_GE(bar.buttonAt(1)->height(), bar.buttonAt(1)->sizeHint().height()) << scale;
    }
    UIFont::setFontScale(1.0);
    EXPECT_GE(titlePixels[2.0], 2 * titlePixels[1.0] - 1);
}

// On a narrow bar at a large text size, under a desktop font of that size and in the heavy face the titles are given,
// each title is drawn within its own tab: a clear column of the bar's colour stands between two titles.
TEST(ControlTest, TabTitlesAreDrawnWithinTheirShares)
{
    const QFont usual = QApplication::font();
    QFont desktop = usual;
    desktop.setPointSizeF(20);
    QApplication::setFont(desktop);
    UIFont::setFontScale(2.0);
    std::vector<std::unique_ptr<UITabBarItem>> items;
    std::vector<UITabBarItem *> shown;
    for (const char *title : {"Home", "Share", "Contacts", "Tidewell"}) {
        items.push_back(std::make_unique<UITabBarItem>());
        items.back()->setTitle(QString::fromLatin1(title));
        shown.push_back(items.back().get());
    }
    // The tabs are set on a bar already shown, as a change of the tabs does.
    UITabBar bar;
    bar.resize(390, bar.height());
    bar.show();
    QCoreApplication::processEvents();
    bar.setItems(shown);
    QFont heavy = usual;
    heavy.setWeight(QFont::Black);
    bar.setTitleFont(heavy);
    QCoreApplication::processEvents();
    const QImage drawn = bar.grab().toImage();
    const QColor ground = drawn.pixelColor(1, drawn.height() - 2);
    // Below the bar's hairline along its top.
    const auto inkInColumn = [&](int x) {
        for (int y = 2; y < drawn.height(); ++y) {
            const QColor at = drawn.pixelColor(x, y);
            if (std::abs(at.red() - ground.red()) + std::abs(at.green() - ground.green())
                    + std::abs(at.blue() - ground.blue())
                > 60)
                return true;
        }
        return false;
    };
    for (int i = 1; i < 4; ++i) {
        const int edge = bar.buttonAt(i)->geometry().left();
        EXPECT_FALSE(inkInColumn(edge - 1) || inkInColumn(edge))
            << bar.buttonAt(i - 1)->text().toStdString() << " runs into " << bar.buttonAt(i)->text().toStdString();
    }
    UIFont::setFontScale(1.0);
    QApplication::setFont(usual);
}

// A plain row's texts are the platform's body and subheadline, and its chevron as large, at the person's text size.
TEST(ControlTest, RowTextsGrowWithTheTextSize)
{
    std::map<double, std::pair<int, int>> pixels;
    std::map<double, int> chevronHeight;
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        UITableViewCell cell(UITableViewCell::Style::subtitle);
        pixels[scale] = {cell.textLabel()->font().pixelSize(), cell.detailTextLabel()->font().pixelSize()};
        cell.setAccessoryType(UITableViewCell::AccessoryType::disclosureIndicator);
        for (const QLabel *label : cell.findChildren<QLabel *>())
            if (label->text().contains(QChar(0x203a)))
                chevronHeight[scale] = label->sizeHint().height();
    }
    UIFont::setFontScale(1.0);
    // The row's chevron grows with its texts.
    EXPECT_GE(chevronHeight[2.0], 2 * chevronHeight[1.0] - 4);
    EXPECT_EQ(pixels[1.0].first, UIFont::preferredFont(UIFont::TextStyle::body).pixelSize());
    EXPECT_EQ(pixels[2.0].first, 2 * pixels[1.0].first);
    EXPECT_EQ(pixels[2.0].second, 2 * pixels[1.0].second);
}

// The screen's desktop window opens no larger than the desktop's free area, whatever size it was given, and keeps a
// usable least size; so does a window of its own (a call's).
TEST(ControlTest, DesktopWindowsFitTheDesktop)
{
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    QWidget *screen = UIScreen::main().widget();
    const QSize before = screen->size();
    screen->setMinimumSize(0, 0);
    screen->resize(room.width() * 2, room.height() * 2);
    UIScreenFit::fitToDesktop();
    EXPECT_LE(screen->width(), room.width());
    EXPECT_LE(screen->height(), room.height());
    EXPECT_EQ(screen->minimumSize(), QSize(320, 480).boundedTo(room));
    screen->resize(100, 100);
    EXPECT_EQ(screen->size(), screen->minimumSize());
    screen->setMinimumSize(0, 0);
    screen->resize(before);

    UIWindow call(UIWindow::Desktop{QSize(room.width(), room.height() * 3), QStringLiteral("Call")});
    EXPECT_LE(call.widget()->height(), room.height());
}

// A wrapping label breaks its lines between words only. A word a little wider than the label draws the text smaller,
// never below the smallest fitting size; one too wide even then is shortened with an ellipsis; an address breaks after
// the marks that part it. The label reports the text and font it was given throughout, measures at another width
// what it would show there, and shows its own font and text again once it is wide enough.
TEST(ControlTest, WrappingLabelKeepsItsWordsWholeAndItsText)
{
    const QString text = QStringLiteral("Supercalifragilistic day");
    UILabel label(text);
    QFont big = label.font();
    big.setPixelSize(40);
    label.setFont(big);
    label.setNumberOfLines(0);
    label.show();
    const QString zeroWidthSpace(QChar(0x200B));
    const int word = QFontMetrics(big).horizontalAdvance(QStringLiteral("Supercalifragilistic"));
    const double smallest = UIFont::smallestFittingSize(big);
    ASSERT_LT(smallest, 40);

    // A little too wide: smaller, and whole.
    const int narrower = word * 9 / 10;
    const int foreseen = label.heightForWidth(narrower);
    label.resize(narrower, 400);
    EXPECT_LT(label.font().pixelSize(), 40);
    EXPECT_GE(label.font().pixelSize(), smallest);
    EXPECT_EQ(label.givenFont().pixelSize(), 40);
    EXPECT_EQ(label.QLabel::text(), text);
    EXPECT_EQ(label.text(), text);
    EXPECT_LE(label.fontMetrics().horizontalAdvance(QStringLiteral("Supercalifragilistic")), narrower);
    EXPECT_EQ(foreseen, label.heightForWidth(narrower)) << "measured before as it shows now";
    EXPECT_TRUE(brokenWords(&label).isEmpty()) << qPrintable(brokenWords(&label).join('\n'));

    // Far too wide: at the smallest size, shortened, never split.
    label.resize(word / 4, 400);
    EXPECT_EQ(label.font().pixelSize(), qRound(smallest));
    EXPECT_FALSE(label.QLabel::text().contains(zeroWidthSpace));
    EXPECT_TRUE(label.QLabel::text().contains(QChar(0x2026)));
    EXPECT_TRUE(label.QLabel::text().endsWith(QStringLiteral(" day")));
    EXPECT_EQ(label.text(), text);
    EXPECT_LE(label.minimumSizeHint().width(), word);
    EXPECT_TRUE(brokenWords(&label).isEmpty()) << qPrintable(brokenWords(&label).join('\n'));

    // A font set meanwhile is the one the label starts from.
    big.setPixelSize(36);
    label.setFont(big);
    EXPECT_EQ(label.givenFont().pixelSize(), 36);
    EXPECT_LT(label.font().pixelSize(), 36);

    // Wide again: as given.
    label.resize(2000, 400);
    EXPECT_EQ(label.QLabel::text(), text);
    EXPECT_EQ(label.font().pixelSize(), 36);

    // An address breaks after its marks, and nowhere else.
    label.setText(QStringLiteral("anna.lindqvist@family.example"));
    label.resize(QFontMetrics(big).horizontalAdvance(QStringLiteral("lindqvist@family.")), 400);
    EXPECT_EQ(label.font().pixelSize(), 36);
    EXPECT_TRUE(label.QLabel::text().contains(zeroWidthSpace));
    for (qsizetype at = label.QLabel::text().indexOf(zeroWidthSpace); at > 0;
         at = label.QLabel::text().indexOf(zeroWidthSpace, at + 1))
        EXPECT_TRUE(QStringLiteral("@.").contains(label.QLabel::text().at(at - 1)));
    EXPECT_TRUE(brokenWords(&label).isEmpty()) << qPrintable(brokenWords(&label).join('\n'));

    label.setText(text);
    label.setNumberOfLines(1);
    label.resize(word / 4, 400);
    EXPECT_EQ(label.QLabel::text(), text) << "a one-line label is left alone";
    EXPECT_EQ(label.font().pixelSize(), 36);
}

// A word too wide for its line may part only where an address or a link goes on after a mark; trailing marks (the
// dots of "Add Caption...") stay with their word, which then shrinks or is shortened as a whole.
TEST(ControlTest, OnlyAnAddressPartsAfterItsMarks)
{
    QFont font;
    font.setPixelSize(40);
    const QFontMetrics metrics(font);
    const struct {
        QString word;
        QStringList parts;
    } cases[] = {
        {QStringLiteral("Caption..."), {QStringLiteral("Caption...")}},
        {QStringLiteral("Wait!?"), {QStringLiteral("Wait!?")}},
        {QStringLiteral("anna.lindqvist@family.example"),
         {QStringLiteral("anna."), QStringLiteral("lindqvist@"), QStringLiteral("family."), QStringLiteral("example")}},
        {QStringLiteral("https://family.example/"),
         {QStringLiteral("https://"), QStringLiteral("family."), QStringLiteral("example/")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UIFont::wordParts(c.word, metrics, 10), c.parts) << c.word.toStdString();
}

// Text a person wrote keeps every character: a part of a word still too wide for its line breaks between its letters
// into pieces that each fit, and only such a part; an address first parts after its marks; a letter with its marks
// stays one, and a letter wider than the line is a piece of its own.
TEST(ControlTest, WholeTextBreaksOnlyAWordTooWideForItsLine)
{
    QFont font;
    font.setPixelSize(20);
    const QFontMetrics metrics(font);
    const QChar zeroWidthSpace(0x200B);
    const QString accented = QStringLiteral("e\u0301").repeated(12);
    const struct {
        const char *what;
        QString text;
        int width;
        // The pieces each too-wide part must be broken into, at least.
        int leastPieces;
    } cases[] = {
        {"words that fit", QStringLiteral("Look at this ok"), metrics.horizontalAdvance(QStringLiteral("Look")) + 1, 1},
        {"a long word", QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitaenswitwenrentenversicherung ok"),
         metrics.horizontalAdvance(QStringLiteral("Donaudampfschiff")), 4},
        {"a link whose last part is too wide",
         QStringLiteral("https://example.org/photos/aVeryLongAlbumIdentifierWithoutAnyBreaksInsideItAtAll123456789"),
         metrics.horizontalAdvance(QStringLiteral("aVeryLongAlbum")), 4},
        {"letters with their marks", accented, metrics.horizontalAdvance(QStringLiteral("e\u0301e\u0301e\u0301")), 3},
        {"a line narrower than a letter", QStringLiteral("Wm"), 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString broken = UIFont::wrappingWords(c.text, metrics, c.width, UIFont::WordTooWide::broken);
        EXPECT_EQ(QString(broken).remove(zeroWidthSpace), c.text) << "every character, in its place";
        EXPECT_FALSE(broken.contains(QChar(0x2026)));
        int pieces = 0;
        for (const QString &word : broken.split(QLatin1Char(' '))) {
            const QStringList parts = word.split(zeroWidthSpace);
            pieces = std::max(pieces, int(parts.size()));
            for (const QString &part : parts) {
                EXPECT_FALSE(part.isEmpty()) << qPrintable(word);
                if (part.isEmpty())
                    continue;
                EXPECT_FALSE(part.front().category() == QChar::Mark_NonSpacing) << qPrintable(part);
                if (part.size() > 1) {
                    EXPECT_LE(metrics.horizontalAdvance(part), c.width) << qPrintable(part);
                }
            }
        }
        EXPECT_GE(pieces, c.leastPieces) << qPrintable(broken);
        EXPECT_EQ(UIFont::wrappingWords(c.text, metrics, c.width),
                  UIFont::wrappingWords(c.text, metrics, c.width, UIFont::WordTooWide::shortened))
            << "a title is shortened as before";
    }
}

// A label of whole text, plain or attributed, draws a word too wide for it at the smallest size, broken between its
// letters, with every character and the words after it; it is as tall as those lines, and says what it was given.
TEST(ControlTest, AWholeTextLabelShowsEveryCharacter)
{
    const QString word = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitaenswitwenrentenversicherung");
    const QString text = QStringLiteral("Look at ") + word + QStringLiteral(" ok");
    QFont font;
    font.setPixelSize(30);
    QFont name = font;
    name.setWeight(QFont::DemiBold);
    const std::vector<std::pair<const char *, std::function<void(UILabel &)>>> texts = {
        {"plain", [&](UILabel &label) { label.setText(text); }},
        {"attributed",
         [&](UILabel &label) {
             label.setAttributedText(
                 UIAttributedString().append(QStringLiteral("Anna "), {}, name).append(text, Qt::red, font));
         }},
    };
    for (const auto &[what, set] : texts) {
        SCOPED_TRACE(what);
        UILabel label;
        label.setFont(font);
        label.setShowsWholeText(true);
        set(label);
        label.show();
        const int width = QFontMetrics(font).horizontalAdvance(word) / 5;
        label.resize(width, label.heightForWidth(width));
        QApplication::processEvents();
        EXPECT_EQ(label.font().pixelSize(), qRound(UIFont::smallestFittingSize(font)));
        EXPECT_EQ(label.givenFont().pixelSize(), 30);
        EXPECT_TRUE(label.text().endsWith(text));
        QString drawn = drawnTexts(&label).join(QString()).remove(QChar(0x200B));
        drawn.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(drawn.endsWith(QString(text).remove(QLatin1Char(' ')))) << qPrintable(drawn);
        EXPECT_TRUE(cutTexts(&label).isEmpty()) << qPrintable(cutTexts(&label).join('\n'));
        EXPECT_TRUE(brokenWords(&label).isEmpty()) << qPrintable(brokenWords(&label).join('\n'));
        EXPECT_EQ(label.height(), label.heightForWidth(label.width()));
        EXPECT_LT(label.minimumSizeHint().width(), width);
    }
}

// A label measures the text it would show at another width without a widget of its own: everything that walks the
// application's windows (placing a window, quitting once the last one closes) sees only windows a person sees.
TEST(ControlTest, LabelsMeasureWithoutWindowsOfTheirOwn)
{
    const QString text = QStringLiteral("Supercalifragilistic expialidocious day");
    QWidget window;
    const qsizetype before = QApplication::topLevelWidgets().size();
    for (const bool attributed : {false, true}) {
        for (const bool whole : {false, true}) {
            auto *label = new UILabel(QString(), &window);
            QFont big = label->font();
            big.setPixelSize(40);
            label->setFont(big);
            label->setShowsWholeText(whole);
            label->setNumberOfLines(0);
            if (attributed)
                label->setAttributedText(UIAttributedString(text));
            else
                label->setText(text);
            label->resize(400, 400);
            for (const int width : {60, 120, 240, 2000})
                EXPECT_GT(label->heightForWidth(width), 0);
            label->resize(60, 400);
            EXPECT_GT(label->sizeHint().width(), 0);
        }
    }
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

// The shrinking follows the person's text size: at 2.0 a title may shrink to its size at the usual text size.
TEST(ControlTest, TheSmallestFittingSizeIsTheUsualOne)
{
    QFont title;
    title.setPixelSize(68);
    UIFont::setFontScale(2.0);
    EXPECT_EQ(UIFont::smallestFittingSize(title), 34);
    UIFont::setFontScale(1.0);
    EXPECT_NEAR(UIFont::smallestFittingSize(title), 68 * 0.7, 0.01);
    title.setPixelSize(8);
    EXPECT_EQ(UIFont::smallestFittingSize(title), 8);
}

// A label remembers its heights per width; each change to what it shows or how it must be measured anew.
TEST(ControlTest, WrappingLabelHeightFollowsEveryChangeThatAltersIt)
{
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    const std::vector<std::pair<const char *, std::function<void(UILabel &)>>> changes = {
        {"text", [&](UILabel &label) { label.setText(words + QLatin1Char(' ') + words); }},
        {"font",
         [](UILabel &label) {
             QFont big = label.font();
             big.setPixelSize(30);
             label.setFont(big);
         }},
        {"contents margins", [](UILabel &label) { label.setContentsMargins(0, 20, 0, 20); }},
        {"margin", [](UILabel &label) { label.setMargin(15); }},
        {"one line", [](UILabel &label) { label.setNumberOfLines(1); }},
        {"attributed text",
         [&](UILabel &label) {
             label.setAttributedText(UIAttributedString(words).append(QStringLiteral(" ") + words, Qt::red));
         }},
    };
    for (const auto &[name, change] : changes) {
        UILabel label(words);
        QFont font = label.font();
        font.setPixelSize(15);
        label.setFont(font);
        label.setNumberOfLines(0);
        const int before = label.heightForWidth(120);
        ASSERT_EQ(label.heightForWidth(120), before);
        change(label);
        UILabel fresh;
        fresh.setFont(label.font());
        fresh.setNumberOfLines(label.numberOfLines());
        fresh.setContentsMargins(label.contentsMargins());
        fresh.setMargin(label.margin());
        if (label.textFormat() == Qt::RichText)
            fresh.setAttributedText(label.attributedText());
        else
            fresh.setText(label.text());
        EXPECT_EQ(label.heightForWidth(120), fresh.heightForWidth(120)) << name;
        EXPECT_NE(label.heightForWidth(120), before) << name;
    }
}

TEST(ControlTest, BarItemsKeepTheirWidthAndALongTitleShortensInstead)
{
    UINavigationBar bar;
    bar.resize(390, UINavigationBar::barHeight);
    UINavigationItem item;
    item.setTitle(QStringLiteral("Notifications and everything else"));
    auto left = std::make_shared<UIBarButtonItem>(QStringLiteral("ADMIN TOOLS"));
    auto right = std::make_shared<UIBarButtonItem>(QStringLiteral("Select all"));
    item.setLeftBarButtonItem(left);
    item.setRightBarButtonItem(right);
    bar.show(&item, QString(), false);
    bar.QWidget::show();
    QCoreApplication::processEvents();
    for (const auto &each : {left, right}) {
        auto *button = qobject_cast<QToolButton *>(each->view());
        ASSERT_TRUE(button);
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
    }
    EXPECT_EQ(bar.titleText(), item.title());
    const auto *title = bar.findChild<QLabel *>();
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026)));
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
}

// The title sits on the bar's centre where it fits there whole, moves aside for a wide item rather than shortening,
// at a large text size gives up its enlargement, then has the back button give up its words, and shortens only when
// the room between the items is too small even then; a side without items takes no room.
TEST(ControlTest, BarTitleUsesTheRoomTheItemsLeave)
{
    struct Case {
        const char *name;
        double scale;
        QString back;
        QString left;
        QString right;
        QString title;
        bool whole;
        std::optional<bool> centred; // unset where the text size decides it
        bool backWords = true;
        int barWidth = 390;
    };
    const std::vector<Case> cases = {
        {"short title between two items",
         1.0,
         {},
         QStringLiteral("Cancel"),
         QStringLiteral("Done"),
         QStringLiteral("Facebook"),
         true,
         true},
        {"back only, large text", 2.0, QStringLiteral("Settings"), {}, {}, QStringLiteral("Facebook"), true, {}},
        {"wide left item, nothing right",
         1.0,
         {},
         QStringLiteral("ADMIN TOOLS"),
         {},
         QStringLiteral("Linked Accounts and More"),
         true,
         false},
        {"gives up its enlargement before it shortens",
         2.0,
         QStringLiteral("Back"),
         {},
         {},
         QStringLiteral("Facebook Integration"),
         true,
         {}},
        {"the back button gives up its words before the title shortens",
         2.0,
         QStringLiteral("Home"),
         {},
         QStringLiteral("Dismiss All"),
         QStringLiteral("Notifications"),
         true,
         {},
         false},
        {"no room at all",
         2.0,
         QStringLiteral("Settings"),
         {},
         QStringLiteral("Select all"),
         QStringLiteral("Notifications and everything else"),
         false,
         {},
         false},
        {"no title, and the back button's words would push the item off the edge",
         2.0,
         QStringLiteral("Home"),
         {},
         QStringLiteral("Edit Profile"),
         {},
         true,
         {},
         false,
         250},
    };
    for (const auto &c : cases) {
        UIFont::setFontScale(c.scale);
        UINavigationBar bar;
        bar.resize(c.barWidth, UINavigationBar::heightForFontScale());
        UINavigationItem item;
        item.setTitle(c.title);
        if (!c.left.isEmpty())
            item.setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(c.left));
        if (!c.right.isEmpty())
            item.setRightBarButtonItem(std::make_shared<UIBarButtonItem>(c.right));
        bar.show(&item, c.back, !c.back.isEmpty());
        bar.QWidget::show();
        QCoreApplication::processEvents();
        const auto *title = bar.findChild<QLabel *>();
        ASSERT_TRUE(title) << c.name;
        EXPECT_EQ(title->text() == c.title, c.whole)
            << c.name << ": " << qPrintable(title->text()) << " " << title->geometry().x() << "+" << title->width()
            << " of " << bar.width() << " needs " << title->fontMetrics().horizontalAdvance(c.title);
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width()) << c.name;
        if (!c.back.isEmpty()) {
            EXPECT_EQ(bar.backButton()->text().contains(c.back), c.backWords)
                << c.name << ": " << qPrintable(bar.backButton()->text());
            EXPECT_EQ(bar.backButton()->accessibleName(), c.back) << c.name;
        }
        const int middle = title->geometry().center().x();
        if (c.centred) {
            EXPECT_EQ(std::abs(middle - bar.rect().center().x()) <= 1, *c.centred) << c.name << ": " << middle;
        }
        for (const auto *button : bar.findChildren<QToolButton *>()) {
            if (!button->isVisible())
                continue;
            EXPECT_FALSE(button->geometry().intersects(title->geometry()))
                << c.name << ": " << qPrintable(button->text());
            EXPECT_GE(button->width(), button->sizeHint().width()) << c.name << ": " << qPrintable(button->text());
            EXPECT_TRUE(bar.rect().contains(button->geometry())) << c.name << ": " << qPrintable(button->text());
        }
    }
    UIFont::setFontScale(1.0);
}

// At a larger text size the bar's items grow with the text: a title (Cancel), a done item (Share), a system item's
// symbol (the trash, a character where the desktop has no icon theme), a picture, the back button and the title;
// the bar grows to hold them whole.
TEST(ControlTest, BarItemsGrowWithTheTextSize)
{
    struct Measured {
        std::map<QString, QSize> items;
        QSize picture;
        // How tall the trash's symbol is drawn: a character, as the test's desktop has no picture for it.
        int symbolInk = 0;
        QSize back;
        int title = 0;
        int bar = 0;
    };
    QPixmap square(24, 24);
    square.fill(Qt::red);
    const auto measure = [&](double scale) {
        UIFont::setFontScale(scale);
        Measured measured;
        UINavigationBar bar;
        bar.resize(390, UINavigationBar::barHeight);
        UINavigationItem item;
        item.setTitle(QStringLiteral("Share Post"));
        auto cancel = std::make_shared<UIBarButtonItem>(QStringLiteral("Cancel"));
        auto share = std::make_shared<UIBarButtonItem>(QStringLiteral("Share"), UIBarButtonItem::Style::done);
        auto trash = std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::trash);
        auto picture = std::make_shared<UIBarButtonItem>(QIcon(square));
        item.setLeftBarButtonItem(cancel);
        item.setRightBarButtonItems({share, trash, picture});
        bar.show(&item, QString(), false);
        bar.QWidget::show();
        QCoreApplication::processEvents();
        for (const auto &[name, each] : {std::pair{QStringLiteral("cancel"), cancel},
                                         {QStringLiteral("share"), share},
                                         {QStringLiteral("trash"), trash},
                                         {QStringLiteral("picture"), picture}}) {
            auto *button = qobject_cast<QToolButton *>(each->view());
            EXPECT_TRUE(button) << qPrintable(name);
            if (!button)
                continue;
            // Whole: as large as it asks to be, inside the bar.
            EXPECT_GE(button->height(), button->sizeHint().height()) << qPrintable(name) << " " << scale;
            EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(name) << " " << scale;
            EXPECT_LE(button->geometry().bottom(), bar.height()) << qPrintable(name) << " " << scale;
            measured.items[name] = button->sizeHint();
            if (each == picture)
                measured.picture = button->iconSize();
            if (each == trash)
                measured.symbolInk = QFontMetrics(button->font()).tightBoundingRect(button->text()).height();
        }
        // The back button alone beside the title: with the items too it would give up its words.
        bar.show(&item, QStringLiteral("Feed"), true);
        item.setLeftBarButtonItems({});
        item.setRightBarButtonItems({});
        QCoreApplication::processEvents();
        measured.back = bar.backButton()->sizeHint();
        measured.title = QFontInfo(bar.titleFont()).pixelSize();
        measured.bar = bar.height();
        return measured;
    };
    const Measured usual = measure(1.0);
    const Measured large = measure(2.0);
    UIFont::setFontScale(1.0);
    EXPECT_EQ(usual.bar, UINavigationBar::barHeight);
    EXPECT_GT(large.bar, usual.bar);
    // Twice the text: close to twice as wide (the padding stays), taller; symbols half as large again, as far as
    // they grow, those drawn as characters as large as those drawn as pictures.
    for (const auto &[name, size] : usual.items) {
        if (name != QLatin1String("picture") && name != QLatin1String("trash")) {
            EXPECT_GE(large.items.at(name).width(), size.width() * 1.6) << qPrintable(name);
        }
        EXPECT_GT(large.items.at(name).height(), size.height() * 1.3) << qPrintable(name);
    }
    EXPECT_EQ(large.picture, usual.picture * 3 / 2);
    for (const Measured &at : {usual, large}) {
        EXPECT_GE(at.symbolInk, at.picture.height() * 2 / 3) << at.picture.height();
        EXPECT_LE(at.symbolInk, at.picture.height()) << at.picture.height();
    }
    EXPECT_GE(large.back.width(), usual.back.width() * 1.6);
    EXPECT_EQ(large.title, usual.title * 2);
}

// On a desktop whose icon theme has the symbol (refresh's "view-refresh"), the bar draws the theme's picture, and at
// a larger text size the picture grows with the text as the bar's other items do, though the theme has it only at the
// usual size: it is not left at the size it comes in beside the larger items.
TEST(ControlTest, AThemesSymbolGrowsWithTheTextSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString theme = folder.filePath(QStringLiteral("small-theme"));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/24x24/actions")));
    {
        QFile index(theme + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Small\nComment=A theme with one picture, at 24 pixels\n"
                    "Directories=24x24/actions\n\n[24x24/actions]\nSize=24\nContext=Actions\nType=Fixed\n");
    }
    // A square with a margin, as a theme's pictures have.
    QImage picture(24, 24, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(QRect(2, 2, 20, 20), QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(theme + QStringLiteral("/24x24/actions/view-refresh.png")));
    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    const auto restore = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
        UIFont::setFontScale(1.0);
    });
    QIcon::setThemeSearchPaths({folder.path()});
    QIcon::setThemeName(QStringLiteral("small-theme"));
    std::map<double, QSize> drawn;
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UIFont::setFontScale(scale);
        UINavigationBar bar;
        bar.resize(390, UINavigationBar::heightForFontScale());
        UINavigationItem item;
        auto refresh = std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::refresh);
        ASSERT_FALSE(refresh->image().isNull()) << "the theme's picture";
        item.setLeftBarButtonItem(refresh);
        bar.show(&item, QString(), false);
        bar.QWidget::show();
        QCoreApplication::processEvents();
        auto *button = qobject_cast<QToolButton *>(refresh->view());
        ASSERT_TRUE(button);
        // Where the picture's blue is drawn.
        const QImage shown = button->grab().toImage();
        QRect blue;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (c.blue() > 200 && c.red() < 80 && c.green() < 80)
                    blue |= QRect(x, y, 1, 1);
            }
        drawn[scale] = blue.size() / shown.devicePixelRatio();
        const QSize side = button->iconSize() * 20 / 24;
        EXPECT_NEAR(drawn[scale].width(), side.width(), 2) << "as large as the symbol's side";
        EXPECT_NEAR(drawn[scale].height(), side.height(), 2);
        EXPECT_GE(button->width(), button->iconSize().width());
    }
    EXPECT_GE(drawn[2.0].width(), drawn[1.0].width() * 3 / 2 - 1) << "half as large again, as the other symbols";
}

// A button given the room it asks for shows its whole title at its own size, at either text size; given less, it draws
// the title smaller rather than cutting it or shortening it, as far as the smallest fitting size allows.
TEST(ControlTest, AButtonShowsItsWholeTitleInTheRoomItAsksFor)
{
    const auto restore = qScopeGuard([] { UIFont::setFontScale(1.0); });
    for (const double scale : {1.0, 2.0})
        for (const QString &title : {QStringLiteral("Share"), QStringLiteral("Done"), QStringLiteral("COMMENT")}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(title).arg(scale).toStdString());
            UIFont::setFontScale(scale);
            UIButton button;
            button.setTitleFont(UIFont::preferredFont(UIFont::TextStyle::caption1));
            button.setTitle(title);
            button.resize(button.sizeHint());
            button.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(drawnTexts(&button).join(QString()), title);
            EXPECT_EQ(drawnSizes(&button), QList<int>{QFontInfo(button.font()).pixelSize()}) << "at its own size";
            EXPECT_TRUE(cutTexts(&button).isEmpty()) << qPrintable(cutTexts(&button).join('\n'));
            // A tenth narrower for the title: smaller, still whole.
            const int words = button.sizeHint().width() - 24;
            button.resize(button.sizeHint() - QSize(std::max(2, words / 10), 0));
            EXPECT_EQ(drawnTexts(&button).join(QString()), title);
            EXPECT_TRUE(cutTexts(&button).isEmpty()) << qPrintable(cutTexts(&button).join('\n'));
        }
}

// A disabled bar item looks disabled: its title is drawn paler than the same item's when enabled, also after the bar
// was built ("Dismiss All" with nothing left to dismiss).
TEST(ControlTest, ADisabledBarItemIsDrawnPalerThanAnEnabledOne)
{
    // How far the title's strongest pixel stands from the bar behind it.
    const auto ink = [](QWidget *button, const QColor &behind) {
        const QImage image = button->grab().toImage();
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                strongest = std::max(strongest, std::abs(c.red() - behind.red()) + std::abs(c.green() - behind.green())
                                                    + std::abs(c.blue() - behind.blue()));
            }
        return strongest;
    };
    UINavigationBar bar;
    bar.resize(390, UINavigationBar::barHeight);
    UINavigationItem item;
    auto enabled = std::make_shared<UIBarButtonItem>(QStringLiteral("Dismiss All"));
    auto disabled = std::make_shared<UIBarButtonItem>(QStringLiteral("Dismiss All"));
    item.setLeftBarButtonItem(enabled);
    item.setRightBarButtonItem(disabled);
    bar.show(&item, QString(), false);
    bar.QWidget::show();
    QCoreApplication::processEvents();
    disabled->setEnabled(false);
    QCoreApplication::processEvents();
    const QColor behind = bar.grab().toImage().pixelColor(bar.width() / 2, 2);
    EXPECT_LT(ink(disabled->view(), behind), ink(enabled->view(), behind) * 2 / 3);
}

// A custom view of a fixed size (a round profile picture) keeps it, however large the picture it shows, also when
// the bar lays its items out again.
TEST(ControlTest, ACustomBarViewOfFixedSizeKeepsItsSize)
{
    class Picture : public QWidget {
    public:
        QSize sizeHint() const override { return {96, 96}; }
    };
    UINavigationBar bar;
    bar.resize(390, UINavigationBar::barHeight);
    auto *picture = new Picture;
    picture->setFixedSize(32, 32);
    auto custom = std::make_shared<UIBarButtonItem>(picture);
    UINavigationItem item;
    item.setRightBarButtonItem(custom);
    bar.show(&item, QString(), false);
    bar.QWidget::show();
    QCoreApplication::processEvents();
    EXPECT_EQ(picture->size(), QSize(32, 32));
    item.setRightBarButtonItems({custom, std::make_shared<UIBarButtonItem>(QStringLiteral("Edit"))});
    QCoreApplication::processEvents();
    EXPECT_EQ(picture->size(), QSize(32, 32));
}

// A bar item's custom view is what the person clicks: a picture, with whatever it holds, runs the item's action as
// a button does, once per click; a press that leaves the picture before its release, or a disabled item, does not.
TEST(ControlTest, AClickOnACustomBarViewRunsItsItemsAction)
{
    UINavigationBar bar;
    bar.resize(390, UINavigationBar::barHeight);
    auto *picture = new QWidget;
    picture->setFixedSize(32, 32);
    auto *inner = new QLabel(picture);
    inner->setGeometry(4, 4, 24, 24);
    auto *button = new UIButton;
    button->setTitle(QStringLiteral("Edit"));
    int pictureTaps = 0;
    int buttonTaps = 0;
    auto pictureItem = std::make_shared<UIBarButtonItem>(picture);
    pictureItem->setAction([&pictureTaps] { ++pictureTaps; });
    auto buttonItem = std::make_shared<UIBarButtonItem>(button);
    buttonItem->setAction([&buttonTaps] { ++buttonTaps; });
    UINavigationItem item;
    item.setRightBarButtonItems({pictureItem, buttonItem});
    bar.show(&item, QString(), false);
    bar.QWidget::show();
    QCoreApplication::processEvents();

    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(12, 12));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pictureTaps, 2);
    EXPECT_EQ(buttonTaps, 1);

    QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(16, 16));
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(16, 16));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(60, 16));
    EXPECT_EQ(pictureTaps, 2) << "a right click or a press dragged off the picture does nothing";

    pictureItem->setEnabled(false);
    buttonItem->setEnabled(false);
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(16, 16));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pictureTaps, 2);
    EXPECT_EQ(buttonTaps, 1);
}

// A word wider than the alert's card (a link in a pushed notice, a long name at a large text size) breaks between
// letters instead of being cut off at both sides, and the card grows to hold every line.
TEST(ControlTest, AlertBreaksWordsWiderThanItsCard)
{
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        UIAlertController alert(QStringLiteral("Featherstonehaughington"),
                                QStringLiteral("Visit https://www.lorvane.example/holiday-offers-2026/family?code=ABC"),
                                UIAlertController::Style::alert);
        alert.addAction(UIAlertAction::make(QStringLiteral("Close"), UIAlertAction::Style::cancel));
        alert.addAction(UIAlertAction::make(QStringLiteral("View"), UIAlertAction::Style::defaultStyle));
        QWidget *view = alert.view();
        view->resize(390, 844);
        view->show();
        QApplication::processEvents();
        const auto labels = view->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 2);
        for (QLabel *label : labels) {
            EXPECT_LE(label->minimumSizeHint().width(), label->width()) << scale << " " << qPrintable(label->text());
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << scale << " " << qPrintable(label->text());
        }
        view->hide();
    }
    UIFont::setFontScale(1.0);
}

} // namespace

namespace {

// At a large text size an alert keeps its words whole where they fit, breaks an address after its marks rather than
// inside a part, and wraps an action's long title onto more lines instead of cutting it off at both sides: as a
// centred card and as a sheet at the bottom.
class AlertTextSizeTest : public ScaledUITest {
protected:
    // The lines of every button's title fit inside the button.
    static void expectButtonsHoldTheirTitles(QWidget *view)
    {
        const auto buttons = view->findChildren<QPushButton *>();
        ASSERT_FALSE(buttons.isEmpty());
        for (const QPushButton *button : buttons) {
            EXPECT_GE(button->height(), button->heightForWidth(button->width())) << qPrintable(button->text());
            EXPECT_LE(button->geometry().right(), button->parentWidget()->width()) << qPrintable(button->text());
        }
    }
};

TEST_P(AlertTextSizeTest, KeepsWordsWholeAndWrapsLongActionTitles)
{
    const QString scale = GetParam() == 1.0 ? QStringLiteral("1.0") : QStringLiteral("2.0");
    for (const auto style : {UIAlertController::Style::alert, UIAlertController::Style::actionSheet}) {
        const bool sheet = style == UIAlertController::Style::actionSheet;
        SCOPED_TRACE(sheet ? "sheet" : "alert");
        auto host = std::make_shared<UIViewController>();
        show(host);
        auto alert = std::make_shared<UIAlertController>(
            QStringLiteral("Ingrid is busy right now."),
            QStringLiteral("Your recording will be sent to anna.lindqvist@family.example in a few minutes."), style);
        for (const char *title :
             {"Please call me right away when you can", "Call me when you get a moment", "I just wanted to say hello"})
            alert->addAction(UIAlertAction::make(QString::fromLatin1(title), UIAlertAction::Style::defaultStyle));
        alert->addAction(UIAlertAction::make(QStringLiteral("No thanks"), UIAlertAction::Style::cancel));
        host->present(alert, false);
        saveScreenshot(QStringLiteral("platform-alert-%1-long-actions-%2").arg(sheet ? "sheet" : "card", scale));

        QWidget *view = alert->view();
        expectButtonsHoldTheirTitles(view);
        const QString zeroWidthSpace(QChar(0x200B));
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            const QString shown = label->text();
            EXPECT_LE(label->minimumSizeHint().width(), label->width()) << qPrintable(shown);
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << qPrintable(shown);
            // A break is added only after a mark inside the address: no word, no part of it, is split.
            for (qsizetype at = shown.indexOf(zeroWidthSpace); at > 0; at = shown.indexOf(zeroWidthSpace, at + 1))
                EXPECT_TRUE(QStringLiteral("@.").contains(shown.at(at - 1))) << qPrintable(shown);
        }
        alert->tap(alert->cancelAction());
        settle();
        window->setHidden(true);
        window.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, AlertTextSizeTest, ::testing::Values(1.0, 2.0));

} // namespace

namespace {

// A photo zoomed far in is drawn from its own pixels where it is painted: the part on screen shows the right colours
// at the right places, and a small view still shows the whole picture.
TEST(ImageViewTest, EnlargedAndReducedPicturesShowTheirParts)
{
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            photo.setPixel(x, y, qRgb(0, 0, 255));
    UIImageView view{UIImage(photo)};
    view.setContentMode(UIImageView::ContentMode::scaleAspectFit);

    struct Case {
        QSize viewSize;
        QRect painted;
        QPoint left;
        QPoint right;
    };
    const Case cases[] = {
        {{3200, 1600}, {1500, 700, 200, 200}, {40, 100}, {160, 100}}, // zoomed 80 times, around the middle
        {{3200, 1600}, {0, 0, 100, 100}, {50, 50}, {50, 50}},         // its top left corner
        {{20, 10}, {0, 0, 20, 10}, {4, 5}, {15, 5}},                  // reduced to half
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.viewSize.width());
        view.resize(c.viewSize);
        QImage screen(c.painted.size(), QImage::Format_RGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        view.render(&painter, QPoint(), QRegion(c.painted));
        painter.end();
        EXPECT_EQ(screen.pixelColor(c.left), QColor(Qt::red));
        const bool allRed = c.painted.right() < c.viewSize.width() / 2;
        EXPECT_EQ(screen.pixelColor(c.right), allRed ? QColor(Qt::red) : QColor(Qt::blue));
    }
}

} // namespace

namespace {

class Countries : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    int numberOfRowsInComponent(UIPickerView &, int) override { return 2; }
    QString titleForRow(UIPickerView &, int row, int) override
    {
        return row == 0 ? QStringLiteral("United States")
                        : QStringLiteral("South Georgia and the South Sandwich Islands");
    }
};

} // namespace

// A row wider than a narrow wheel is laid out within the wheel's width: nothing scrolls sideways.
TEST(ControlTest, PickerRowsWiderThanTheWheelStayWithinItInsteadOfScrollingSideways)
{
    Countries countries;
    UIPickerView picker;
    picker.setDataSource(&countries);
    picker.setDelegate(&countries);
    picker.reloadAllComponents();
    QFont large = picker.font();
    large.setPointSizeF(large.pointSizeF() * 2);
    picker.setFont(large);
    picker.resize(160, 300);
    picker.show();
    QCoreApplication::processEvents();
    QListWidget *wheel = picker.column(0);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->horizontalScrollBar()->maximum(), 0);
    const QRect row = wheel->visualItemRect(wheel->item(1));
    EXPECT_LE(row.width(), wheel->viewport()->width());
}
