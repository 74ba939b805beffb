#pragma once

namespace kelvane {

class MainWindow;
class FtpCrawler;
struct Workspace;

// Puts the crawl's two directory lists, crawl_queue (still to list) and listed_directories
// (listed), on the main window, hidden, and shows them while a crawl runs.
void BindCrawler(MainWindow& window, FtpCrawler& crawler, Workspace& workspace);

}  // namespace kelvane
