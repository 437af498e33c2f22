#!/usr/bin/env bash
# Installs, only when missing, every Debian package Brisko needs to build,
# run, test and benchmark. Idempotent; quiet when everything is there.
set -euo pipefail

packages=(
  # build tools
  g++ cmake ninja-build pkg-config git
  # windows, printing, PDF, print preview
  qt6-base-dev
  # database (SQLite embedded; libpq for a shared PostgreSQL database), archives, pictures
  libsqlite3-dev libpq-dev zlib1g-dev libjpeg62-turbo-dev
  # e-mail
  libcurl4-openssl-dev libgmime-3.0-dev libc-ares-dev
  # password hashing (PBKDF2)
  libssl-dev
  # scanning (SANE is loaded at run time)
  libsane-dev libsane1
  # spreadsheets
  libxlsxwriter-dev libgsf-1-dev libminizip-dev libexpat1-dev
  # Qt's own texts (file dialogs, menus) in Chinese; typing Chinese with Fcitx 5
  qt6-translations-l10n fcitx5-frontend-qt6
  # the desktop keyring (Secret Service) for the mail password
  libsecret-1-dev
  # Song/Ming-style CJK fonts
  fonts-arphic-uming fonts-wqy-zenhei
  # a Tahoma with Tahoma's widths, which the list's column widths were drawn for
  fonts-wine
  # print queues: libcups to ask a queue before and after printing
  libcups2-dev
  # tests
  googletest libgtest-dev openssl poppler-utils python3-aiosmtpd python3-dnslib dnsmasq-base
  python3-xlrd python3-xlwt python3-openpyxl python3-vobject sane-utils xvfb xdotool xauth
  # faked clocks and time zones for the reminder tests
  faketime tzdata
  # a keyring in a private D-Bus session for the mail password test; a window
  # manager for screenshots of real dialogs
  gnome-keyring dbus-daemon openbox
  # the install test and the Debian package (dpkg-shlibdeps)
  desktop-file-utils dpkg-dev
  # an independent reader of saved card pictures (.jpg, .bmp)
  imagemagick
  # a private CUPS scheduler for the print-queue test
  cups-daemon cups-client
  # a throwaway PostgreSQL server (initdb, postgres) for the object-store tests on PostgreSQL
  postgresql
  # benchmarks
  libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
