{ Kavro example: a Pascal program with every kind of token the Pascal scanner marks. }
program Example;

uses SysUtils;

const
  Greeting = 'Hello, world!';   // a line comment
  CrLf = #13#10;                (* character codes are shown as strings *)
  Mask = $FF;

var
  I: Integer;

function Add(A, B: Integer): Integer;
begin
  Result := A + B;
end;

procedure Pause; assembler;
asm
  mov ax, 1        { inside asm keywords are not marked, numbers are }
  int $15
end;

begin
  for I := 1 to 10 do
    if (I mod 2 = 0) and (I < 8) then
      WriteLn(Greeting, ' ', Add(I, 100), CrLf);
  WriteLn('It''s done.');
end.
