#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing zel need.
# Idempotent: asks dpkg first and only calls apt-get for what is missing.
# Packages given as arguments replace the default list (see install-fuzz-deps.sh).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtbase5-private-dev qttools5-dev qttools5-dev-tools
  libqt5svg5-dev libqt5webkit5-dev qt5-image-formats-plugins
  zlib1g-dev libssl-dev libhunspell-dev hunspell-en-us hunspell-de-de
  libbenchmark-dev
  xvfb xauth poppler-utils
  xdotool fonts-dejavu-core
  openbox imagemagick x11-utils libxcb1-dev locales
  nginx squid openssl python3 libcurl4-openssl-dev
  apache2 apache2-utils libapache2-mod-auth-gssapi krb5-kdc krb5-admin-server gss-ntlmssp
)
[ $# -eq 0 ] || PACKAGES=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Servers that the HTTP tests start themselves must not start as services
# during installation: a temporary policy answers 101 (action forbidden).
policy=/usr/sbin/policy-rc.d
had_policy=0
[ -e "$policy" ] && had_policy=1
if [ $had_policy -eq 0 ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  trap '$SUDO rm -f "$policy"' EXIT
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
