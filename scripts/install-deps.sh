#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need.
# Idempotent: packages already present are skipped by apt-get.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config
  # Qt and its run-time QML modules
  qt6-base-dev qt6-declarative-dev qt6-websockets-dev qt6-httpserver-dev qt6-svg-dev
  qt6-image-formats-plugins qt6-base-dev-tools qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qml6-module-qtqml
  qml6-module-qtqml-models qml6-module-qtquick-shapes
  qml6-module-qt-labs-folderlistmodel
  # Qt's own texts in Chinese (standard dialogs and controls)
  qt6-translations-l10n
  # grapheme clusters (ICU's character iterator) and Unicode's own table of
  # cluster breaks that the counters are tested against
  libicu-dev unicode-data
  # coroutines and secrets
  qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0
  # the self-updater: signature checks and release archives (xz-utils packs them,
  # shellcheck lints the install script in the tests)
  libssl-dev libarchive-dev xz-utils shellcheck
  # fonts
  fonts-noto-cjk fonts-noto-cjk-extra fonts-material-design-icons-iconfont
  # headless test runs
  dbus gnome-keyring xvfb xauth libgl1-mesa-dri
  # bench_feed turns the wheel over the app's window as a user's mouse does
  xdotool
  # fuzz tests: clang with libFuzzer and the sanitizer run-times, and the
  # symbolizer that names the lines in their reports
  clang libclang-rt-14-dev llvm
  # the accessibility test reads the window through the AT-SPI bus
  at-spi2-core python3-pyatspi
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
