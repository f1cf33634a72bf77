#!/usr/bin/env bash
# Includes point down only: a folder of src/ includes its own headers and those
# of the folders below it, never a peer's or a higher folder's. Keep the order
# here the one docs/architecture.md gives.
set -euo pipefail

src=${1:?usage: check_layers.sh SRC_DIR}

declare -A rank=(
  [platform]=0
  [prefs]=1 [samples]=1
  [player]=2
  [level_ui]=3 [enemy]=3
  [ads]=4
  [menus]=5
  [bot]=6
  [game]=7
  [app]=8
)
order="platform < prefs, samples < player < level_ui, enemy < ads < menus < bot < game < app"

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [[ -z ${rank[$folder]+set} ]]; then
    echo "src/$folder/: a folder with no place in the layer order ($order)"
    status=1
    continue
  fi
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ include[[:space:]]*[\"\<]([a-z_0-9]+)/ ]] || continue
    target=${BASH_REMATCH[1]}
    [[ $target == "$folder" || -z ${rank[$target]+set} ]] && continue
    if ((rank[$target] >= rank[$folder])); then
      echo "${file#"$src"/}:$line: $folder/ includes $target/, which is not below it"
      status=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][a-z_0-9]+/' "$dir" || true)
done
((status == 0)) || echo "the order, lowest first: $order"
exit "$status"
