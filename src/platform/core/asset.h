#pragma once
// Shared, immutable resources that fields can name (clips, templates,
// controllers). Each kind of asset is loaded by a loader the owning service
// registers; the library caches what it has loaded.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace nl {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& assetName() const { return assetName_; }
  void setAssetName(std::string n) { assetName_ = std::move(n); }

 private:
  std::string assetName_;
};

/// The result of a load: the asset, or a message saying what is wrong.
struct AssetResult {
  std::shared_ptr<Asset> asset;
  std::string error;
};

class AssetLibrary {
 public:
  using Loader = std::function<AssetResult(std::string_view name)>;

  /// Registers the loader of one kind ("audio", "template", "animator", ...).
  void registerKind(std::string kind, Loader loader);
  bool hasKind(std::string_view kind) const;
  /// Loads (or returns the cached) asset of `kind` called `name`.
  AssetResult load(std::string_view kind, std::string_view name);
  /// Puts an asset made in code under a name (tests, synthesised assets).
  void put(std::string_view kind, std::string_view name, std::shared_ptr<Asset> asset);
  void clearCache() { cache_.clear(); }

 private:
  std::map<std::string, Loader, std::less<>> loaders_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
};

}  // namespace nl
