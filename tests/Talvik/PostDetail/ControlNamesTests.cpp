/*
 * Checks what a screen reader would say for each listed control against the app's own text
 * catalogue. The fixture installs a translator that brackets whatever passes through Qt's
 * translation, so a name taken from there is recognisable. The test builds a voice view, a player
 * and a feed, then walks a table whose entries put the screen into the needed state and return the
 * widget to check. The entries share one player, so they act on the state earlier ones left
 * behind.
 */
#include "Core/Localization/Categories/Media.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/LocalizedString.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UISystemTexts.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "Talvik/PostDetail/MediaPlayerViewController.h"
#include "tests/support/NoAccount.h"
#include "tests/support/SilentRecording.h"
#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QSlider>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;

namespace {

// A language in which every text handed to Qt's translation comes back marked, so that a name that went there
// instead of through the catalogue shows.
class MarkingTranslator : public QTranslator {
public:
    // A QTranslator that has loaded no file reports itself empty, and Qt then sends no language
    // change event on installing it.
    bool isEmpty() const override { return false; }
    // Context and plural count are ignored, so no lookup falls through to the plain source text:
    // "Play" comes back as "⟦Play⟧".
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return mark(QString::fromUtf8(sourceText));
    }
    static QString mark(const QString &text) { return QStringLiteral("\u27e6") + text + QStringLiteral("\u27e7"); }
    static bool isMarked(const QString &text)
    {
        // The size check keeps a bare "⟦⟧", which is what an empty text becomes, from counting as
        // marked.
        return text.size() > 2 && text.startsWith(QChar(0x27e6)) && text.endsWith(QChar(0x27e7));
    }
};

// What a screen reader says the widget is.
QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    // A widget without an accessible interface yields an empty name, which the test reports as a
    // failure.
    return face ? face->text(QAccessible::Name) : QString();
}

class ControlNames : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        forgetTheAccount();
        // Installed before the test body builds its controls, so texts fetched during construction
        // are marked too.
        QCoreApplication::installTranslator(&translator);
        LocalizedString::installSystemTexts(); // as the program's main does
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&translator);
        UISystemTexts::setSource({});
        // The table leaves the small window open, and a failed ASSERT may end the test before the
        // player exists, hence the null check.
        if (player && player->isPictureInPictureActive())
            player->pictureInPictureWindow()->close();
        UITest::TearDown();
    }

    MarkingTranslator translator;
    std::shared_ptr<MediaPlayerViewController> player;
};

} // namespace

// Each control of the voice recordings, the full-screen player and the feed's bar has a name a screen reader can
// say, in the person's language: its catalogue text, never one of Qt's translation.
TEST_F(ControlNames, EveryControlIsNamedInThePersonsLanguage)
{
    QTemporaryDir dir;
    const QUrl recording = QUrl::fromLocalFile(silentRecording(dir, 5));

    WaveyAudioView voice;
    player = std::make_shared<MediaPlayerViewController>(recording);
    player->loadViewIfNeeded();
    // With false, any state but playing satisfies the wait, so a player that has stopped or never
    // started passes as well as a paused one.
    const auto playing = [&](bool on) {
        on ? player->play() : player->pause();
        EXPECT_TRUE(waitUntil(
            [&] { return (player->player()->playbackState() == Platform::MediaPlayer::PlaybackState::playing) == on; },
            10s))
            << "playing " << on;
        settle();
    };

    auto feed = std::make_shared<FeedTableViewController>();
    show(std::make_shared<UINavigationController>(feed));
    settle();
    ASSERT_FALSE(feed->navigationItem().leftBarButtonItems().empty());

    struct Control {
        const char *what;
        // Called only when the loop reaches the entry: play and pause are one button in the
        // player, and the small window is fetched only after picture in picture starts.
        std::function<QWidget *()> shown;
        // The catalogue text it is named by.
        QString catalogue;
    };
    // Order matters: the entry for the way back searches the window that the entry before it
    // opened.
    const Control controls[] = {
        {"voice: play", [&] { return voice.playButton; }, LocalizedString::Media::play()},
        {"voice: pause", [&] { return voice.pauseButton; }, LocalizedString::Media::pause()},
        {"player: play",
         [&] {
             playing(false);
             return player->playButton();
         },
         LocalizedString::Post::playVideo()},
        {"player: pause",
         [&] {
             playing(true);
             return player->playButton();
         },
         LocalizedString::Media::pause()},
        {"player: position", [&] { return player->seekSlider(); }, LocalizedString::Media::position()},
        {"player: volume", [&] { return player->volumeSlider(); }, LocalizedString::Media::volume()},
        {"player: picture in picture", [&] { return player->pictureInPictureButton(); },
         LocalizedString::Media::pictureInPictureName()},
        {"picture in picture: its window",
         [&] {
             player->startPictureInPicture();
             settle();
             return player->pictureInPictureWindow();
         },
         LocalizedString::Media::video()},
        {"picture in picture: back",
         [&]() -> QWidget * {
             const auto buttons = player->pictureInPictureWindow()->findChildren<UIButton *>();
             // With no button or several, null fails the entry instead of checking an arbitrary
             // one.
             return buttons.size() == 1 ? buttons.front() : nullptr;
         },
         LocalizedString::Media::backToApp()},
        {"feed: refresh", [&] { return feed->navigationItem().leftBarButtonItems().front()->view(); },
         LocalizedString::refresh()},
    };

    for (const Control &control : controls) {
        SCOPED_TRACE(control.what);
        QWidget *widget = control.shown();
        ASSERT_TRUE(widget);
        const QString name = spokenName(widget);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(name, control.catalogue);
        // Equality alone is not enough: if the catalogue itself went through Qt's translation,
        // both sides would carry the mark and match.
        EXPECT_FALSE(MarkingTranslator::isMarked(name)) << "through Qt's translation: " << name.toStdString();
        // A button that shows a picture alone says the same to a mouse user, on hover.
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const QString text = button->text();
            // Also true for an empty text, so a button with only an icon must have the tooltip,
            // while one titled "Play" is skipped.
            if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); })) {
                EXPECT_EQ(button->toolTip(), name);
            }
        }
    }
}
