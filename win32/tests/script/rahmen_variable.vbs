' Rahmen called from VBScript, the real late-bound client: every argument a script's variable.
' Writes one line per Y2, its type and value and the error number of the call, to the file named first.
Set out = CreateObject("Scripting.FileSystemObject").CreateTextFile(WScript.Arguments(0), True)
Set c = CreateObject("XSorvanel.Sorvanel")
x1 = 0 : y1 = 1676.25 : x2 = 15360
For Each value In Array(100, "12", 40000, "abc")
  y2 = value
  On Error Resume Next
  c.Rahmen x1, y1, x2, y2
  out.WriteLine TypeName(y2) & " " & y2 & " -> " & Err.Number
  Err.Clear
  On Error GoTo 0
Next
out.Close
