#include "updater/file_sha256.h"

#include <QCoroTimer>
#include <QCryptographicHash>
#include <QFile>

#include <chrono>
#include <memory>

namespace {
constexpr qint64 kSlice = 4 * 1024 * 1024;
}

QCoro::Task<std::optional<QString>> fileSha256(QString path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        co_return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!file->atEnd()) {
        const auto slice = file->read(kSlice);
        if (slice.isEmpty() && file->error() != QFileDevice::NoError)
            co_return std::nullopt;
        hash.addData(slice);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return QString::fromLatin1(hash.result().toHex());
}
