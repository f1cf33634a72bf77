/*
 * Loads assets through the loader registered for their kind and caches each success, so later
 * requests share one object, while a failed load is tried afresh next time.
 */
#include "platform/core/asset.h"

namespace nl {

// The kind is part of the key, so "audio:door" and "template:door" are separate entries.
static std::string cacheKey(std::string_view kind, std::string_view name) {
  std::string k(kind);
  k += ':';
  k += name;
  return k;
}

void AssetLibrary::registerKind(std::string kind, Loader loader) {
  loaders_[std::move(kind)] = std::move(loader);
}

bool AssetLibrary::hasKind(std::string_view kind) const {
  return loaders_.count(kind) > 0;
}

AssetResult AssetLibrary::load(std::string_view kind, std::string_view name) {
  const std::string key = cacheKey(kind, name);
  // Looked up before the loader, so an asset stored with put is found even when its kind has none.
  if (auto it = cache_.find(key); it != cache_.end()) return {it->second, {}};
  auto loader = loaders_.find(kind);
  if (loader == loaders_.end()) return {nullptr, "unknown asset kind '" + std::string(kind) + "'"};
  AssetResult r = loader->second(name);
  if (r.asset) {
    r.asset->setAssetName(std::string(name));
    cache_[key] = r.asset;
  } else if (r.error.empty()) {
    // Fills in a message when the loader gave none.
    r.error = "no " + std::string(kind) + " asset named '" + std::string(name) + "'";
  }
  return r;
}

void AssetLibrary::put(std::string_view kind, std::string_view name, std::shared_ptr<Asset> asset) {
  if (asset) asset->setAssetName(std::string(name));
  cache_[cacheKey(kind, name)] = std::move(asset);
}

}  // namespace nl
