#pragma once

#include <QString>

class DevServer;

// The product site's update manifest "/downloads/app/latest.json" and the files under
// "/downloads/app/", served from a folder of test builds:
//   Olva-<version>.dmg                              the "mac" entry
//   olva-desktop-<version>-linux-<arch>.tar.gz      the "linux" entry
// The newest version found is offered; SHA-256 and sizes are computed per request.
// "/download" lists the builds for a person to fetch by hand.
//
// Faults, set with --update-faults or "/dev/update-faults?..." (each request replaces all):
//   checksum=wrong   the manifest's checksums do not match the files
//   length=none      files are sent without a content length
//   slow=1           files trickle out: one small slice, then a pause of 2 s per slice
//   status=500       the manifest and the files answer 500
//   file-status=500  only the files answer 500
void installUpdateSite(DevServer &server, const QString &buildsFolder, const QString &faults);
