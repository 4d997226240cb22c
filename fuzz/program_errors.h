#pragma once

#include "platform/platform_error.h"
#include "store/database_lock.h"
#include "store/io_error.h"
#include "store/record_file.h"
#include "store/selection.h"
#include "tools/tool_error.h"

// Runs one command as the window or the tool would and returns whether it succeeded. Only
// the program's own errors are an expected outcome of bad files or input: anything else (a
// library's exception, std::bad_alloc, a system_error that no layer turned into a message)
// escapes and is reported by the fuzzer as a finding.
template <class Command>
bool RunCommand(Command&& command)
{
    try {
        command();
        return true;
    } catch (const IoError&) {
    } catch (const DamagedFileError&) {
    } catch (const NotRegularFileError&) {
    } catch (const SelectionMismatch&) {
    } catch (const DatabaseBusyError&) {
    } catch (const PlatformError&) {
    } catch (const ToolError&) {
    }
    return false;
}
