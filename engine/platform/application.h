#pragma once
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/settings.h"

namespace ss {

// Screen sleep time-outs besides a number of seconds.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

// The application around the game: quitting, web links, the screen's sleep time-out and the
// build's settings.
class Application : public WorldService {
public:
    // Hands an accepted link to something that shows it; returns whether that started.
    using UrlOpener = std::function<bool(const std::string& url)>;

    explicit Application(World& world);
    ~Application() override;

    // The app loop ends after the current frame.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Opens an http or https link in the system's browser, without a shell. Any other scheme (or a
    // malformed link) is refused and logged. Returns whether the link was handed on.
    bool OpenURL(std::string_view url);
    // Replaces the browser launcher (tests and headless runs record links instead of opening them).
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // An opener that opens nothing, for runs without a desktop.
    static UrlOpener RecordOnlyOpener();
    // Every link handed on, in order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    static bool IsWebLink(std::string_view url);

    // Seconds of no input before the screen may sleep, or SleepTimeout::NeverSleep / SystemSetting.
    void SetSleepTimeout(int seconds);
    int sleepTimeout() const { return sleepTimeout_; }

    // content/settings.json, read on first use.
    const Settings& settings();

    void OnEndFrame(World& world) override;

private:
    bool SpawnBrowser(const std::string& url);
    void Reap();

    World& world_;
    bool quitRequested_ = false;
    int sleepTimeout_ = SleepTimeout::SystemSetting;
    UrlOpener opener_;
    std::vector<std::string> openedUrls_;
    std::vector<pid_t> children_;
    std::unique_ptr<Settings> settings_;
};

}  // namespace ss
