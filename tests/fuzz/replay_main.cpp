// Runs fuzz targets' entry functions over stored inputs: the seeds and every
// input that once made a target fail. The normal test run uses it with the
// normal compiler; bench/fuzz.sh also uses it to find inputs that are slow
// for their length.
//
//   kelvane_fuzz_replay TARGET [--slow-ms-per-kib=N] DIR_OR_FILE...

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "replay_table.h"

namespace {

QStringList InputFiles(const QString& path) {
  if (QFileInfo(path).isFile()) return {path};
  QStringList files;
  QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.removeIf([](const QString& file) { return file.endsWith(".gitkeep"); });
  files.sort();
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TARGET [--slow-ms-per-kib=N] DIR_OR_FILE...\n", argv[0]);
    return 2;
  }
  const FuzzEntry* entry = nullptr;
  for (size_t i = 0; i < kFuzzEntryCount; ++i)
    if (std::strcmp(kFuzzEntries[i].name, argv[1]) == 0) entry = &kFuzzEntries[i];
  if (entry == nullptr) {
    std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
    return 2;
  }
  double slow_ms_per_kib = 0;
  int inputs = 0;
  int slow = 0;
  for (int a = 2; a < argc; ++a) {
    if (std::strncmp(argv[a], "--slow-ms-per-kib=", 18) == 0) {
      slow_ms_per_kib = std::atof(argv[a] + 18);
      continue;
    }
    for (const QString& file_name : InputFiles(QString::fromLocal8Bit(argv[a]))) {
      QFile file(file_name);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = file.readAll();
      QElapsedTimer timer;
      timer.start();
      entry->run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
      const double ms = double(timer.nsecsElapsed()) / 1e6;
      ++inputs;
      const double allowed = slow_ms_per_kib * std::max(1.0, double(bytes.size()) / 1024);
      if (slow_ms_per_kib > 0 && ms > allowed) {
        ++slow;
        std::printf("SLOW %s: %.1f ms for %lld bytes\n", qPrintable(file_name), ms,
                    static_cast<long long>(bytes.size()));
      }
    }
  }
  std::printf("%s: %d inputs", entry->name, inputs);
  if (slow_ms_per_kib > 0) std::printf(", %d slower than %g ms per KiB", slow, slow_ms_per_kib);
  std::printf("\n");
  if (inputs == 0) {
    std::fprintf(stderr, "no inputs found: every target keeps seeds\n");
    return 1;
  }
  return slow == 0 ? 0 : 1;
}
