#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvane {

class ElementTable;
class FtpCredentials;
class RowList;
class StatusModel;
class TypeIcons;

// Where a row comes from: a page's reference carries its type as ".zip", a
// crawled FTP listing's as "ZIP".
enum class ElementOrigin { Page, Crawl };

// A row of the elements list: the address (as shown, without a password), the
// type as found, and the size in bytes once the size check learnt it (-1 before).
struct Element {
  QString address;
  QString type;
  qint64 size = -1;
};

// The elements list: every harvested address once, in the order found, with the
// icon of its type. Page scans and FTP crawls append through AddElement.
class ElementList {
 public:
  ElementList(RowList& rows, TypeIcons& icons, StatusModel& status);

  // Appends the element unless a row already holds the address: for a page's
  // element, letter case ignored; for a crawled one, the exact text. The
  // caller has decided that the type is wanted.
  void AddElement(const QString& address, const QString& type_text, ElementOrigin origin);

  // Where the password of an element's address goes: a row shows "user@host"
  // only, and the retrieval finds the password here.
  void SetLogins(FtpCredentials* logins) { logins_ = logins; }

  // The rows as the window shows them; with a filter, the header counts both.
  void SetShownRows(const ElementTable* shown) { shown_ = shown; }

  // "  Elements (N)" in the header above the list; while a filter hides rows,
  // "  Elements (120 of 2,031)".
  void UpdateCountHeader();
  static QString CountHeaderText(int total, int shown, bool filtered);

  RowList& Rows() { return rows_; }
  static Element At(const RowList& rows, int row);

 private:
  RowList& rows_;
  TypeIcons& icons_;
  StatusModel& status_;
  FtpCredentials* logins_ = nullptr;
  const ElementTable* shown_ = nullptr;
};

}  // namespace kelvane
