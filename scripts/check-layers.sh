#!/usr/bin/env bash
# Fails when code outside the platform layer (and the app) includes SDL, GL, Bullet or ImGui headers,
# or when a platform module other than physics includes Bullet.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='#\s*include\s*[<"](SDL|GL/|GLES|EGL/|bt[A-Z]|Bullet|btBulletDynamicsCommon|LinearMath/|BulletCollision/|BulletDynamics/|imgui)'
status=0
if hits=$(git ls-files -- src | grep -vE '^src/(platform|app)/' | xargs -r grep -nIE "$pattern"); then
  echo "Game code must reach SDL, GL, Bullet and ImGui only through src/platform:"; echo "$hits"; status=1
fi
bullet='#\s*include\s*[<"](bt[A-Z]|Bullet|btBulletDynamicsCommon|LinearMath/|BulletCollision/|BulletDynamics/)'
if hits=$(git ls-files -- src tests bench | grep -vE '^src/platform/physics/' | xargs -r grep -nIE "$bullet"); then
  echo "Only src/platform/physics may include Bullet:"; echo "$hits"; status=1
fi
exit $status
