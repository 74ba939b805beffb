#pragma once

#include <QString>
#include <QStringView>

namespace kelvane {

// What an address names, by its scheme (letter case ignored): a web page or
// file ("http://", "https://"), an FTP site or file ("ftp://", "ftps://",
// "ftpes://"), a file on this
// machine ("file:///"), an e-mail link ("mailto:"), or nothing this program
// opens.
enum class AddressKind { Web, Ftp, LocalFile, Mail, Unknown };

AddressKind Classify(QStringView address);

// The file a local address ("file:///…") names: "/" followed by what comes
// after "file:///".
QString LocalFilePath(const QString& address);

}  // namespace kelvane
