#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The applied-trials pages are written in GB2312, as the service's older pages are.
namespace GbCodec {

// The text in GB2312, or nothing when it holds a character that GB2312 lacks.
std::optional<QByteArray> toGb2312(const QString &text);

// GB18030 bytes (a superset of GB2312) as text, or nothing when the bytes are not valid.
std::optional<QString> fromGb18030(const QByteArray &bytes);

} // namespace GbCodec
