#pragma once

namespace kelvane {}
