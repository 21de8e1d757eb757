#pragma once
#include <memory>
#include <string>

#include "engine/core/reflection.h"

namespace ss {

// Data loaded from a content file (a clip, a picture, a controller), shared by everything that uses it.
class Asset {
public:
    virtual ~Asset() = default;
    std::string path;  // content path it was loaded from
};

// A field holding an asset, set in content by its path ("audio/coin.wav").
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> asset) : asset_(std::move(asset)) {}
    T* Get() const { return asset_.get(); }
    T* operator->() const { return asset_.get(); }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    bool operator==(const AssetRef& o) const { return asset_ == o.asset_; }
    const std::shared_ptr<T>& shared() const { return asset_; }

private:
    std::shared_ptr<T> asset_;
};

template <class T>
struct FieldTraits<AssetRef<T>> {
    static void FromJson(AssetRef<T>& v, const Json& j, FieldContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) throw FieldError(std::string("expected an asset path, got ") + JsonTypeName(j));
        auto a = std::dynamic_pointer_cast<T>(ctx.LoadAsset(j.get<std::string>(), typeid(T)));
        if (!a) throw FieldError("asset " + j.get<std::string>() + " is of another kind");
        v = AssetRef<T>(std::move(a));
    }
    static Json ToJson(const AssetRef<T>& v, FieldContext&) {
        if (!v) return nullptr;
        return v->path;
    }
};

}  // namespace ss
