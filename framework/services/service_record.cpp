#include "framework/services/service_record.h"

#include "engine/core/world.h"

namespace ss {

void ServiceRecord::Add(std::string call, Json args) {
    if (!args.is_object()) args = Json::object();
    if (calls_.size() >= 2 * kLimit) {
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kLimit));
        dropped_ += kLimit;
    }
    ServiceCall& c = calls_.emplace_back(
        ServiceCall{service_, std::move(call), std::move(args), world_.time().frameCount});
    if (!out_.is_open()) return;
    Json line = {{"service", c.service}, {"call", c.call}, {"args", c.args}, {"frame", c.frame}};
    // Flushed per line so a crash or a second writer on the same file never splits a record.
    out_ << line.dump() << '\n' << std::flush;
    if (!out_) {
        world_.log().Error(service_ + ": cannot write the events file " + outPath_.string());
        out_.close();
    }
}

std::vector<const ServiceCall*> ServiceRecord::Named(std::string_view call) const {
    std::vector<const ServiceCall*> out;
    for (const ServiceCall& c : calls_)
        if (c.call == call) out.push_back(&c);
    return out;
}

bool ServiceRecord::SetEventsFile(const std::filesystem::path& path) {
    if (out_.is_open()) out_.close();
    outPath_ = path;
    out_.clear();
    out_.open(path, std::ios::out | std::ios::app);
    if (!out_.is_open()) {
        world_.log().Error(service_ + ": cannot open the events file " + path.string());
        return false;
    }
    return true;
}

}  // namespace ss
