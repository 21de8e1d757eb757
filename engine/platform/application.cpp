/*
 * Serves the game's requests to the system: quitting, opening links, the sleep time-out and the
 * build's settings. A link passes the IsWebLink check, is recorded and goes to the opener, which
 * by default starts a browser process. The ids of started processes are kept until Reap, run at
 * the end of a frame and on destruction, finds them finished. Settings are loaded once, on first
 * request, and kept from then on.
 */
#include "engine/platform/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/scene/assets.h"

extern char** environ;

namespace ss {

namespace {
constexpr const char* kSettingsFile = "settings.json";
}

Application::Application(World& world) : world_(world) {
    // The lambda holds this object's address, so it must not outlive the Application or be called
    // after it has moved.
    opener_ = [this](const std::string& url) { return SpawnBrowser(url); };
}

Application::~Application() {
    // Collects only children that have already ended; one still running is left to run, so
    // destruction does not block.
    Reap();
}

void Application::Quit() {
    quitRequested_ = true;
}

bool Application::IsWebLink(std::string_view url) {
    size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(colon + 3);
    if (rest.empty() || rest.front() == '/') return false;  // no host
    // A link is one token: no spaces or control characters that a launcher might split or act on.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(std::string_view url) {
    std::string link(url);
    if (!IsWebLink(link)) {
        world_.log().Error("OpenURL refused \"" + link + "\": only http and https links are opened");
        return false;
    }
    if (!opener_) {
        world_.log().Error("OpenURL: no way to open links is set");
        return false;
    }
    // Recorded before the opener runs, so a link whose launch fails is in the list too.
    openedUrls_.push_back(link);
    if (!opener_(link)) {
        world_.log().Error("OpenURL could not open \"" + link + "\"");
        return false;
    }
    world_.log().Info("opened " + link);
    return true;
}

Application::UrlOpener Application::RecordOnlyOpener() {
    return [](const std::string&) { return true; };
}

bool Application::SpawnBrowser(const std::string& url) {
    // The link is one argument of xdg-open: no shell ever parses it.
    std::string program = "xdg-open";
    // The argument list must end in a null pointer. It takes non-const strings but the spawn does
    // not write to them, hence the cast; both strings outlive the call.
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not through errno, so rc is what strerror gets.
    // Success means the process started, not that a page was shown.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        world_.log().Error("OpenURL: cannot start xdg-open: " + std::string(std::strerror(rc)));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Application::Reap() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t pid) {
                                       int status = 0;
                                       // WNOHANG returns 0 at once for a child still running,
                                       // which keeps its entry. The pid means it has ended and is
                                       // now collected; ECHILD means there is nothing left to wait
                                       // for, and the entry would otherwise stay forever. Ended
                                       // children that are not collected remain as zombies.
                                       pid_t r = waitpid(pid, &status, WNOHANG);
                                       return r == pid || (r < 0 && errno == ECHILD);
                                   }),
                    children_.end());
}

void Application::OnEndFrame(World&) {
    if (!children_.empty()) Reap();
}

void Application::SetSleepTimeout(int seconds) {
    // Of the negative values only the two named ones pass: -3 is logged and the earlier time-out
    // stays, while 0 is accepted.
    if (seconds < 0 && seconds != SleepTimeout::NeverSleep && seconds != SleepTimeout::SystemSetting) {
        world_.log().Error("SetSleepTimeout(" + std::to_string(seconds) +
                           "): expected seconds, NeverSleep (-1) or SystemSetting (-2); kept " +
                           std::to_string(sleepTimeout_));
        return;
    }
    sleepTimeout_ = seconds;
}

const Settings& Application::settings() {
    if (!settings_) {
        // Starts as an empty object, so a file that fails to read leaves valid settings in which
        // each key is missing.
        Json doc = Json::object();
        try {
            // The file holds the ad signature: no message about it may show its text.
            doc = world_.assets().ReadJson(kSettingsFile, /*quoteText=*/false);
            if (!doc.is_object()) {
                world_.log().ContentError(kSettingsFile, "expected a JSON object of settings");
                doc = Json::object();
            }
        } catch (const ContentError& e) {
            // The message already names the file.
            world_.log().Error(std::string("content error: ") + e.what());
        }
        // Stored after a failure as well: the file is not read again, and its error is logged once
        // rather than on each call.
        settings_ = std::make_unique<Settings>(std::move(doc), kSettingsFile, world_.log());
    }
    return *settings_;
}

}  // namespace ss
