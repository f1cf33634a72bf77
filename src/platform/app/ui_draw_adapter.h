#pragma once
// Turns the UI's widget draw items into the renderer's draw commands, in the
// one visual style the renderer defines.

#include <vector>

namespace nl {

struct DrawItem;
class UiDrawList;

void fillUiDrawList(const std::vector<DrawItem>& items, UiDrawList& out);

}  // namespace nl
