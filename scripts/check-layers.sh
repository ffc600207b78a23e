#!/usr/bin/env bash
# Fails when code outside the platform layer (and the app) includes SDL, GL, Bullet or ImGui headers,
# when anything but platform/physics and the benchmarks' bare-Bullet reference includes Bullet,
# when modules of src/ include each other in a cycle or against their declared order, or when code
# outside the economy (and the save module itself) writes the save record or saves it.
# check-layers.sh [ROOT]: checks the tree at ROOT (default: this repository).
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$scripts/..}"

# Every file below the given folders that exist, tracked or not.
files() { for dir in "$@"; do [ ! -d "$dir" ] || find "$dir" -type f; done | sort; }

pattern='#\s*include\s*[<"](SDL|GL/|GLES|EGL/|bt[A-Z]|Bullet|btBulletDynamicsCommon|LinearMath/|BulletCollision/|BulletDynamics/|imgui)'
status=0
if hits=$(files src | grep -vE '^src/(platform|app)/' | xargs -r grep -nIE "$pattern"); then
  echo "Game code must reach SDL, GL, Bullet and ImGui only through src/platform:"; echo "$hits"; status=1
fi
bullet='#\s*include\s*[<"](bt[A-Z]|Bullet|btBulletDynamicsCommon|LinearMath/|BulletCollision/|BulletDynamics/)'
if hits=$(files src tests bench | grep -vE '^(src/platform/physics|bench/reference)/' | xargs -r grep -nIE "$bullet"); then
  echo "Only src/platform/physics and bench/reference may include Bullet:"; echo "$hits"; status=1
fi
# The save record's writers and its save: only the economy calls them.
writes='(->|\.)(Save\(\)|ResetSave\(|SetMoney\(|SetXP\(|AddSkin\(|SetSkin\(|SetMap\(|UnlockMap\(|SetUpgradeLvl\(|AddUpgradeLvl\(|SetVibration\(|SetTriedSignIn\(|SetSignedIn\()'
if hits=$(files src | grep -vE '^src/(economy|save)/' | xargs -r grep -nE "$writes"); then
  echo "Only src/economy writes the save record and saves it:"; echo "$hits"; status=1
fi
python3 "$scripts/module-cycles.py" . || status=1
exit $status
