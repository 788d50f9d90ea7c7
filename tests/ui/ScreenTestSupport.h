// Shared pieces of the test screen programs: a small word list made in code,
// the sound that records its cues, and a runner that opens a screen through
// QtScreens and drives it from inside its modal loop.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include "ShellTestSupport.h"
#include "administration/ContentLists.h"
#include "administration/ui/QtScreens.h"
#include "support/RecordingSound.h"

namespace screentest {

// Two items; item 0 has its first word's answer on the right, item 1 its
// second word's. Texts name their own index ("text 7").
inline torv::WordList wordList() {
    torv::WordList list;
    const char* faces[6] = {"Arial", "Arial", "Arial", "Arial", "Arial", "Arial"};
    const int sizes[6] = {48, 30, 20, 24, 18, 16};
    for (int i = 0; i < 6; ++i) list.fonts[static_cast<std::size_t>(i)] = {faces[i], i == 0 ? 700 : 400, sizes[i]};
    for (int i = 0; i < 32; ++i) list.texts.push_back("text " + std::to_string(i));
    list.texts[0] = "Administrator password:";
    list.itemCount = 2;
    list.displayMs = 40;
    list.randomOrder = false;
    torv::WordItem a;
    a.word = {"APPLE", "RIVER", "CHAIR", "STONE", "CLOUD", "GLASS"};
    a.rightFirst = true;
    torv::WordItem b;
    b.word = {"HORSE", "LAMP", "BREAD", "TRAIN", "PAPER", "SHOE"};
    b.rightSecond = true;
    list.items = {a, b};
    return list;
}

using torv::testing::RecordingSound;

inline void sendKey(QWidget* target, QEvent::Type type, int key, quint32 scanCode, quint32 virtualKey,
                    bool autoRepeat = false, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(type, key, modifiers, scanCode, virtualKey, 0, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

inline void pressKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Runs `script` on the next screen QtScreens opens, from inside its modal
// loop; the screen ends by itself or through what the script does.
inline void driveNextScreen(torv::ui::QtScreens& screens, std::function<void(QWidget*)> script) {
    screens.setScreenOpenedHook([&screens, script](QWidget* screen) {
        screens.setScreenOpenedHook({});
        QTimer::singleShot(0, screen, [screen, script] {
            script(screen);
            // A failed check returns from the script early: close the
            // screen so the test reports instead of hanging.
            if (QTest::currentTestFailed()) static_cast<QDialog*>(screen)->done(0);
        });
    });
}

}  // namespace screentest
