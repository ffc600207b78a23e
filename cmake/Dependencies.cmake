# Third-party libraries, all from Debian 12 packages (scripts/deps.sh installs them): only those that
# a target links. (GTest's and benchmark's own configs find Threads for their targets.)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
# Header-only; its config names /usr/include and defines VALIJSON_USE_EXCEPTIONS.
find_package(valijson CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
# The desktop leaderboard store.
find_package(SQLite3 REQUIRED)
# Debian's BulletConfig.cmake names a library that is not shipped: use pkg-config instead.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
