/*
 * Keeps a running log of service calls in memory and, once an events file is open, writes each one
 * there as a JSON line. ServiceRecord::Add makes a ServiceCall at the end of the list and fills it
 * through Set, which packs the call name, keys and texts into one run of characters by way of
 * Append. Text cuts the pieces out again by offset and length, and JSON is built from them only on
 * request.
 */
#include "framework/services/service_record.h"

#include <cstring>
#include <stdexcept>

#include "engine/core/world.h"

namespace ss {

// Returns the offset of the added text. The whole run sits either in inline_ or in spill_, never
// split: with 100 characters held, 12 more end at 112 and stay inline, while 13 more move all 113
// into spill_.
uint32_t ServiceCall::Append(std::string_view s) {
    const uint32_t at = length_;
    const size_t end = at + s.size();
    if (s.empty()) return at;  // an empty text may have no data at all
    if (end <= kInline && spill_.empty()) {
        std::memcpy(inline_ + at, s.data(), s.size());
    } else {
        // The inline characters are copied over first, so offsets handed out earlier still fit.
        if (spill_.empty()) spill_.assign(inline_, at);
        spill_.append(s);
    }
    length_ = static_cast<uint32_t>(end);
    return at;
}

// The view points into this entry, so it must not be used after the entry is set again, moved or
// erased.
std::string_view ServiceCall::Text(uint32_t at, uint32_t length) const {
    return spill_.empty() ? std::string_view(inline_ + at, length)
                          : std::string_view(spill_).substr(at, length);
}

void ServiceCall::Set(std::string_view service, std::string_view call, std::initializer_list<ServiceArg> args,
                      int64_t frame) {
    // Tested before any member changes, because args_ has room for kMaxArgs entries and no more.
    if (args.size() > kMaxArgs)
        throw std::invalid_argument(std::string(service) + ": " + std::string(call) + " recorded with " +
                                    std::to_string(args.size()) + " arguments (at most " +
                                    std::to_string(kMaxArgs) + ")");
    // Only a view is kept; Add passes the record's own service_ string, which has to outlive the
    // entries.
    service_ = service;
    frame_ = frame;
    length_ = 0;
    spill_.clear();
    // The name must go in first, since call() reads from offset 0.
    Append(call);
    callLength_ = static_cast<uint32_t>(call.size());
    argCount_ = 0;
    for (const ServiceArg& a : args) {
        Arg& out = args_[argCount_++];
        out.kind = a.kind_;
        out.key = Append(a.key_);
        out.keyLength = static_cast<uint32_t>(a.key_.size());
        out.text = Append(a.text_);
        out.textLength = static_cast<uint32_t>(a.text_.size());
        out.int_ = a.int_;
        out.float_ = a.float_;
    }
}

Json ServiceCall::args() const {
    Json out = Json::object();
    for (uint32_t i = 0; i < argCount_; ++i) {
        const Arg& a = args_[i];
        // A key given twice ends as one member with the later value.
        Json& v = out[std::string(Text(a.key, a.keyLength))];
        switch (a.kind) {
            case ServiceArg::Kind::Bool:
                v = a.int_ != 0;
                break;
            case ServiceArg::Kind::Int:
                v = a.int_;
                break;
            case ServiceArg::Kind::Unsigned:
                // Undoes the cast made in ServiceArg: the largest uint64_t is held as -1 and comes
                // back whole.
                v = static_cast<uint64_t>(a.int_);
                break;
            case ServiceArg::Kind::Float:
                v = a.float_;
                break;
            case ServiceArg::Kind::Text:
                v = std::string(Text(a.text, a.textLength));
                break;
        }
    }
    return out;
}

Json ServiceCall::ToJson() const {
    return {{"service", service()}, {"call", call()}, {"args", args()}, {"frame", frame_}};
}

ServiceRecord::ServiceRecord(World& world, std::string service)
    : world_(world), service_(std::move(service)) {
    calls_.reserve(2 * kLimit);
}

void ServiceRecord::Add(std::string_view call, std::initializer_list<ServiceArg> args) {
    // At 4000 entries the oldest 2000 go and dropped_ rises by 2000, so the next call still gets
    // index 4000. The list thus stays within its reserved room.
    if (calls_.size() >= 2 * kLimit) {
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kLimit));
        dropped_ += kLimit;
    }
    ServiceCall& c = calls_.emplace_back();
    try {
        c.Set(service_, call, args, world_.time().frameCount);
    } catch (...) {
        // A rejected call must not stay behind as a half-filled entry.
        calls_.pop_back();
        throw;
    }
    if (!out_.is_open()) return;
    // Flushed per line so a crash or a second writer on the same file never splits a record.
    out_ << c.ToJson().dump() << '\n' << std::flush;
    // Closing the file means one error is logged, not one per call; later calls are kept in memory
    // only.
    if (!out_) {
        world_.log().Error(service_ + ": cannot write the events file " + outPath_.string());
        out_.close();
    }
}

// The pointers lead into calls_, so an Add that drops old entries makes them stale.
std::vector<const ServiceCall*> ServiceRecord::Named(std::string_view call) const {
    std::vector<const ServiceCall*> out;
    for (const ServiceCall& c : calls_)
        if (c.call() == call) out.push_back(&c);
    return out;
}

// The former file is closed first, so if the new one fails to open, nothing more is written to
// either.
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
