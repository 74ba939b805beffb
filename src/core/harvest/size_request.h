#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace kelvane {

class HttpClient;
struct HttpData;

// One element's size asked of its server over one HTTP client: the length a
// successful response announces, else the bytes of its body counted. The
// body is not read once the size is known.
class SizeRequest : public QObject {
  Q_OBJECT

 public:
  explicit SizeRequest(HttpClient& client, QObject* parent = nullptr);

  HttpClient& Client() { return client_; }
  bool Idle() const { return row_ < 0; }

  // Asks for the size of the element of list row `row`.
  void Start(int row, const QUrl& url);
  // Ends the open request without a Finished.
  void Cancel();

 signals:
  // `failure` is empty when `bytes` is the size, else why there is none.
  void Finished(int row, qint64 bytes, const QString& failure);

 private:
  void OnData(const HttpData& data);
  void OnStateChanged();

  HttpClient& client_;
  int row_ = -1;
  qint64 bytes_ = 0;
  QString failure_;
};

}  // namespace kelvane
