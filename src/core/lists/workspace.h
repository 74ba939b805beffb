#pragma once

#include "core/address/ftp_credentials.h"
#include "core/lists/element_table.h"
#include "core/lists/row_list.h"

namespace kelvane {

// The lists of the main window that several operations share, owned for the
// whole run by the program's top-level object.
struct Workspace {
  RowList elements_list;
  ElementTable elements_table{elements_list};  // the elements as the window shows them
  RowList files_list;          // the downloaded files
  RowList crawl_queue;         // directories a crawl has still to list
  RowList listed_directories;  // directories a crawl has listed
  FtpCredentials ftp_credentials;
};

}  // namespace kelvane
