#pragma once
// Sets a component's fields from one TOML table through the component's
// field list. Every key must name a field; references to objects are paths
// resolved by the caller; assets are loaded through the asset library.

#include <functional>
#include <optional>
#include <set>
#include <string>

#include <toml++/toml.h>

#include "platform/content/content_error.h"
#include "platform/core/component_type.h"

namespace nl {

class AssetLibrary;
class LayerTable;

/// Finds the object a reference path names, or returns null.
using ObjectResolver = std::function<GameObject*(std::string_view path)>;

class TomlFieldReader : public FieldVisitor {
 public:
  TomlFieldReader(const toml::table& table, const std::string& file, ObjectResolver resolve,
                  AssetLibrary& assets, const LayerTable& layers);

  /// Applies the table to `c`; keys listed in `ignored` are not fields (e.g. "type").
  [[nodiscard]] std::optional<ContentError> apply(Component& c, const ComponentType& type,
                                                  const std::set<std::string>& ignored);

  void visit(std::string_view name, bool& v) override;
  void visit(std::string_view name, int& v) override;
  void visit(std::string_view name, float& v) override;
  void visit(std::string_view name, std::string& v) override;
  void visit(std::string_view name, Vec2& v) override;
  void visit(std::string_view name, Vec3& v) override;
  void visit(std::string_view name, Vec4& v) override;
  void visit(std::string_view name, std::vector<int>& v) override;
  void visit(std::string_view name, std::vector<float>& v) override;
  void visit(std::string_view name, std::vector<std::string>& v) override;
  void visit(std::string_view name, Curve& v) override;
  void visit(std::string_view name, LayerMask& v) override;
  void visit(std::string_view name, GameObject*& v) override;
  void visit(std::string_view name, Transform*& v) override;
  void visit(std::string_view name, std::vector<GameObject*>& v) override;
  void visit(std::string_view name, std::vector<Transform*>& v) override;
  void visitComponent(std::string_view name, Component*& v, const ComponentCheck& c) override;
  void visitComponents(std::string_view name, std::vector<Component*>& v,
                       const ComponentCheck& c) override;
  void visitAsset(std::string_view name, std::shared_ptr<Asset>& v, const AssetCheck& c) override;
  void visitAssets(std::string_view name, std::vector<std::shared_ptr<Asset>>& v,
                   const AssetCheck& c) override;

  using FieldVisitor::visit;

  /// Where the table set `field`, or null when it did not.
  const toml::node* nodeOf(std::string_view field) const;

 private:
  /// The node for a field, or null if the table does not set it. Marks it used.
  const toml::node* take(std::string_view name);
  void fail(const toml::node* at, std::string message);
  /// Reads a finite number inside the current field's range (fails otherwise).
  bool number(const toml::node& n, double& out);
  bool inRange(const toml::node& n, double v);
  bool isRequired() const;
  /// A required list must have entries.
  bool requireEntries(const toml::node& n, const toml::array& a, std::string_view field);
  bool vector(const toml::node& n, float* out, int minCount, int count);
  GameObject* object(const toml::node& n, std::string_view field, bool inList = false);
  Component* component(const toml::node& n, std::string_view field, const ComponentCheck& c,
                       bool inList = false);
  std::shared_ptr<Asset> asset(const toml::node& n, std::string_view field, const AssetCheck& c,
                               bool inList = false);

  const toml::table& table_;
  const std::string& file_;
  ObjectResolver resolve_;
  AssetLibrary& assets_;
  const LayerTable& layers_;
  std::set<std::string, std::less<>> used_;
  const ComponentType::Field* current_ = nullptr;  ///< The field being read.
  std::optional<ContentError> error_;
};

}  // namespace nl
