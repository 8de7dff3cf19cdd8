#include "updater/apply_script.h"

#include <QStringList>

namespace {
QString lines(const QStringList &lines)
{
    return lines.join(u'\n') + u'\n';
}
} // namespace

QString macApplyScript()
{
    return lines({
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("PID=$1; DMG=$2; APP=$3; RELAUNCH=$4"),
        QStringLiteral("while kill -0 \"$PID\" 2>/dev/null; do sleep 0.3; done"),
        QStringLiteral("MNT=$(mktemp -d /tmp/olva-dmg.XXXXXX)"),
        QStringLiteral(
            "hdiutil attach -nobrowse -readonly -noautoopen -mountpoint \"$MNT\" \"$DMG\" >/dev/null || exit 1"),
        QStringLiteral("STAGE=\"$APP.update\""),
        QStringLiteral("rm -rf \"$STAGE\""),
        QStringLiteral("ditto \"$MNT/Olva.app\" \"$STAGE\"; OK=$?"),
        QStringLiteral("hdiutil detach \"$MNT\" -quiet -force; rmdir \"$MNT\" 2>/dev/null"),
        QStringLiteral("[ $OK -eq 0 ] && [ -d \"$STAGE\" ] || exit 1"),
        // The checksum comes from the same server as the image: the signature is what
        // tells our build from a tampered one.
        QStringLiteral("team() { codesign -dv \"$1\" 2>&1 | sed -n 's/^TeamIdentifier=//p'; }"),
        QStringLiteral("TEAM=$(team \"$APP\"); [ -n \"$TEAM\" ] && [ \"$TEAM\" != \"not set\" ] || { rm -rf "
                       "\"$STAGE\"; exit 1; }"),
        QStringLiteral("codesign --verify --deep --strict \"$STAGE\" 2>/dev/null && [ \"$(team \"$STAGE\")\" = "
                       "\"$TEAM\" ] || { rm -rf \"$STAGE\"; exit 1; }"),
        QStringLiteral("rm -rf \"$APP.old\"; mv \"$APP\" \"$APP.old\" || exit 1; mv \"$STAGE\" \"$APP\" || { mv "
                       "\"$APP.old\" \"$APP\"; exit 1; }; rm -rf \"$APP.old\""),
        QStringLiteral("xattr -dr com.apple.quarantine \"$APP\" 2>/dev/null"),
        QStringLiteral("[ \"$RELAUNCH\" = 1 ] && open \"$APP\""),
        QStringLiteral("exit 0"),
    });
}

QString linuxApplyScript()
{
    return lines({
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("PID=$1; ARCHIVE=$2; DIR=$3; RELAUNCH=$4"),
        QStringLiteral("while kill -0 \"$PID\" 2>/dev/null; do sleep 0.3; done"),
        QStringLiteral("STAGE=\"$DIR.update\"; UNPACK=\"$DIR.unpack\""),
        QStringLiteral("rm -rf \"$STAGE\" \"$UNPACK\"; mkdir \"$UNPACK\" || exit 1"),
        QStringLiteral("tar -xzf \"$ARCHIVE\" -C \"$UNPACK\" 2>/dev/null || { rm -rf \"$UNPACK\"; exit 1; }"),
        // Exactly one top folder, holding the client.
        QStringLiteral("[ \"$(ls -A \"$UNPACK\" | wc -l)\" -eq 1 ] && TOP=\"$UNPACK/$(ls -A \"$UNPACK\")\" && [ -d "
                       "\"$TOP\" ] && [ -x \"$TOP/bin/olva\" ] || { rm -rf \"$UNPACK\"; exit 1; }"),
        QStringLiteral("mv \"$TOP\" \"$STAGE\" || { rm -rf \"$UNPACK\"; exit 1; }; rm -rf \"$UNPACK\""),
        QStringLiteral("rm -rf \"$DIR.old\"; mv \"$DIR\" \"$DIR.old\" || { rm -rf \"$STAGE\"; exit 1; }"),
        QStringLiteral(
            "mv \"$STAGE\" \"$DIR\" || { mv \"$DIR.old\" \"$DIR\"; rm -rf \"$STAGE\"; exit 1; }; rm -rf \"$DIR.old\""),
        QStringLiteral("[ \"$RELAUNCH\" = 1 ] && { \"$DIR/bin/olva\" >/dev/null 2>&1 & }"),
        QStringLiteral("exit 0"),
    });
}
