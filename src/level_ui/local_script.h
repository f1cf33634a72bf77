#pragma once
// A localised label: the text widget on its object plus one string per
// language index. It polls the stored language when enabled and every 3 s
// after, so a language chosen in the menu reaches every visible label within
// 3 s without anything connecting the two.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Text;

class LocalScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "LocalScript";
  static void describe(TypeBuilder<LocalScript>& b);

  /// Period of the language poll (s of game time).
  static constexpr float kRefreshPeriod = 3.0f;
  /// Number of language indices (0 .. kLanguages - 1).
  static constexpr int kLanguages = 10;

  // The strings by language index; the scene data decides which human
  // language each index stands for.
  std::string textLanguage0;
  std::string textLanguage2;
  std::string textLanguage1;
  std::string textLanguage3;
  std::string textLanguage4;
  std::string textLanguage5;
  std::string textLanguage6;
  std::string textLanguage7;
  std::string textLanguage8;
  std::string textLanguage9;
  Text* targetText = nullptr;  ///< The text widget on this object, taken when enabled.

  /// Shows the string of the stored language; an index outside 0..9 changes nothing.
  void UpdateLang();

  void onEnable() override;

 private:
  const std::string* textFor(int language) const;
};

}  // namespace nl
