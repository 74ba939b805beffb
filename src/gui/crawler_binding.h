#pragma once

namespace kelvane {

class FrmMain;
class FtpCrawler;
struct Workspace;

// Puts the crawl's two directory lists, lstD1 (still to list) and lstD3
// (listed), on the main window, hidden, and shows them while a crawl runs.
void BindCrawler(FrmMain& window, FtpCrawler& crawler, Workspace& workspace);

}  // namespace kelvane
