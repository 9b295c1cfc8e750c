#pragma once
// File creation times, read from the file system without opening the file. Where the file
// system keeps no birth time, the last modification time stands for it; what is not a regular
// file (missing, a folder, a pipe, a device) gives an invalid time.
#include <QDateTime>
#include <QString>

QDateTime FileCreationTime(const QString& path);
