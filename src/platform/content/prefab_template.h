#pragma once
// A prefab file kept parsed, ready to be made into objects at any time.

#include <string>

#include <toml++/toml.h>

#include "platform/core/scene.h"

namespace nl {

class ContentLoader;

class PrefabTemplate : public ObjectTemplate {
 public:
  PrefabTemplate(ContentLoader& loader, std::string file, toml::table doc)
      : loader_(loader), file_(std::move(file)), doc_(std::move(doc)) {}

  GameObject* instantiate(Scene& scene, Transform* parent) const override;

  const std::string& file() const { return file_; }
  const toml::table& doc() const { return doc_; }

 private:
  ContentLoader& loader_;
  std::string file_;
  toml::table doc_;
};

}  // namespace nl
