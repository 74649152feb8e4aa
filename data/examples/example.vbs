' Kavro example: VBScript that counts the text files of a folder.
Option Explicit
Dim fso, file, count
Set fso = CreateObject("Scripting.FileSystemObject")
count = 0
For Each file In fso.GetFolder(".").Files
    If LCase(fso.GetExtensionName(file.Name)) = "txt" Then
        count = count + 1
    End If
Next
MsgBox "Found " & count & " text files."
Rem in VBScript the word Rem is marked as a keyword
