// The ports of the core implemented with Qt.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <optional>

#include "platform/Ports.h"

class QWidget;

namespace torv::ui {

// A modal message box of the program; `onTop` for boxes over the full-screen
// test windows, which stay on top themselves.
Answer showMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                      Icon icon, Buttons buttons, bool onTop = false);

class QtUi final : public Ui {
public:
    Answer message(const std::string& text, const std::string& caption, Icon icon,
                   Buttons buttons) override;
    void refreshAllViews() override;
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    void beginProgress(const std::string& label, int range) override;
    void stepProgress() override;
    void endProgress() override;
    void endProgram(int status) override;
    // The status endProgram asked for, or nothing.
    std::optional<int> endStatus() const { return endStatus_; }

    // The main frame registers its refresh once it exists.
    void setRefreshHandler(std::function<void()> handler) { refresh_ = std::move(handler); }
    // And the status-bar progress display.
    struct ProgressHandlers {
        std::function<void(const std::string&, int)> begin;
        std::function<void()> step, end;
    };
    void setProgressHandlers(ProgressHandlers handlers) { progress_ = std::move(handlers); }

private:
    std::function<void()> refresh_;
    ProgressHandlers progress_;
    std::optional<int> endStatus_;
};

// Per-user values in the user scope, "BackupDir" in the system scope, both
// under group "Settings" of organisation "Corvel and Ostrin", application "TORV".
class QtSettings final : public Settings {
public:
    int readInt(const std::string& name, int defaultValue) override;
    bool writeInt(const std::string& name, int value) override;
    bool hasMachineValue(const std::string& name) override;
    std::string readMachine(const std::string& name, const std::string& defaultValue) override;
    bool writeMachine(const std::string& name, const std::string& value) override;
};

class QtLocale final : public Locale {
public:
    std::string monthAbbrev(int month) override;
    std::string shortDatePattern() override;
    std::string shortDateTimePattern() override;
    std::string amText() override;
    std::string pmText() override;
};


class QtClock final : public Clock {
public:
    QtClock() { started_.start(); }
    double now() override;
    double monotonicMs() override;

private:
    QElapsedTimer started_;
};

// The widget message boxes and dialogs of the ports are owned by.
QWidget* dialogParent();

}  // namespace torv::ui
