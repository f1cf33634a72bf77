#pragma once
// The services a component can reach, as non-owning links. The application
// owns each service; a service that a run does not have stays null (a
// headless test may run without audio, say).

namespace nl {

class Time;
class Random;
class SceneManager;
class ComponentRegistry;
class AssetLibrary;
class LayerTable;
class PhysicsWorld;
class Navigation;
class AudioSystem;
class Input;
class UiSystem;
class KeyValueStore;
namespace net {
class HttpClient;
}
class UrlOpener;
class Application;
class AdServices;
class Renderer;
class AnimationSystem;

struct Services {
  Time* time = nullptr;
  Random* random = nullptr;
  SceneManager* scenes = nullptr;
  ComponentRegistry* registry = nullptr;
  AssetLibrary* assets = nullptr;
  LayerTable* layers = nullptr;
  PhysicsWorld* physics = nullptr;
  Navigation* navigation = nullptr;
  AudioSystem* audio = nullptr;
  Input* input = nullptr;
  UiSystem* ui = nullptr;
  KeyValueStore* store = nullptr;
  net::HttpClient* http = nullptr;
  UrlOpener* urls = nullptr;
  Application* app = nullptr;
  AdServices* ads = nullptr;
  Renderer* renderer = nullptr;
  AnimationSystem* animation = nullptr;
};

}  // namespace nl
