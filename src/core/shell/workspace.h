#pragma once

#include "core/ftpcrawl/ftp_credentials.h"
#include "core/lists/sb_list.h"

namespace kelvane {

// The lists of the main window that several operations share, owned for the
// whole run by the program's top-level object.
struct Workspace {
  SBList lstTree;   // the elements list
  SBList lstFiles;  // the downloaded files
  SBList lstD1;     // directories a crawl has still to list
  SBList lstD3;     // directories a crawl has listed
  FtpCredentials ftp_credentials;
};

}  // namespace kelvane
