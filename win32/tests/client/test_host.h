#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The host's components as the tests provide them, registered in this process only:
// a parameter service with settable values, a host service that resolves names into
// a folder, and an error messenger that keeps every report it takes.
namespace wine_test {

struct Report {
    double number = 0;
    std::wstring description, source, procedure;
    bool firstReport = false;
    bool argumentTypesRight = false;  // four references (double, three texts), one truth value by value
};

struct HostLog {
    std::vector<std::wstring> calls;           // "GetParameter parameter<.aufloesung>", ...
    std::vector<Report> reports;
    int closeCalls = 0;                        // CloseMe
    std::vector<long> executed;                // ExecuteFunction
    VARTYPE setParameterType = VT_EMPTY;       // what SetParameter's value arrived as
};

struct HostSetup {
    std::map<std::wstring, std::wstring> parameters;  // values arrive as text; missing ones as Empty
    std::wstring fileRoot = L"C:\\sorvanel-host\\";   // ResolveFileName prefixes names with it
    bool refuseFileNames = false;                     // ResolveFileName fails with E_FAIL
    // What the host does inside the control's calls, where set: in ErrMessage once the report is
    // kept, in ExecuteFunction once it is logged (its answer is the call's).
    std::function<void()> duringReport;
    std::function<HRESULT(long)> duringExecute;
};

HostLog& hostLog();
HostSetup& hostSetup();

// Which components the tests offer; a class left out cannot be created.
struct Components {
    bool parameterService = true;
    bool hostService = true;
    bool messenger = true;
};

// Registers the components' class objects for this process, and revokes them again.
class RegisteredHost {
public:
    explicit RegisteredHost(Components components = {});
    ~RegisteredHost();
    RegisteredHost(const RegisteredHost&) = delete;
    RegisteredHost& operator=(const RegisteredHost&) = delete;

private:
    std::vector<DWORD> cookies_;
};

// Forgets every call and report.
void resetHost();
// A host of machine 3 at 1024 x 768, not Arabic, with the drawn frame; nothing logged yet.
void standardHost();

// The calls the log holds that begin with prefix.
std::vector<std::wstring> callsStartingWith(const std::wstring& prefix);

// The host's own controls, which only the kit registers, by their ProgIDs.
inline const std::wstring HeaderProgId = L"PlevoHeader.Header";
inline const std::wstring FooterProgId = L"PlevoFu\u00dfzeile.Fu\u00dfzeile";
inline const std::wstring LabelProgId = L"ZEZLanguageLib.ZEZIndex";

// The reports that are not about one of the host's controls being absent.
std::vector<Report> otherReports();
// "procedure source" for each report, as a table compares them.
std::vector<std::wstring> reportLines(const std::vector<Report>& reports);

// reportLines of a start-up with neither the host's services nor its controls: each statement that needs one
// reports it once, naming the control that is missing.
std::vector<std::wstring> startUpWithoutServicesOrControls();

}  // namespace wine_test
