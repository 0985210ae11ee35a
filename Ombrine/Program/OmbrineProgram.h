#pragma once

#include <QStringList>

#include <chrono>
#include <memory>

class UINavigationController;

namespace Ombrine {

class ExtensionContext;

// The share program: `ombrine FILE...` shows the share sheet for the files, uploads them and ends when the share has
// ended. It holds the hand-over's run lock while it runs, so the app leaves its records alone until it has ended.
class OmbrineProgram {
public:
    // How long the program stays, without a window, for a notice it showed to be opened.
    static constexpr std::chrono::minutes noticeWait{10};

    explicit OmbrineProgram(const QStringList &arguments);
    ~OmbrineProgram();

    // Shows the share sheet.
    void launch();
    // Shows it and runs until the share has ended; the exit status.
    int exec();

    const std::shared_ptr<UINavigationController> &navigationController() const { return navigation; }
    const std::shared_ptr<ExtensionContext> &context() const { return request; }

private:
    void requestCompleted();
    void quitWhenSettled();
    void closeRequested();

    struct State;
    std::unique_ptr<State> state;
    std::shared_ptr<ExtensionContext> request;
    std::shared_ptr<UINavigationController> navigation;
};

} // namespace Ombrine
