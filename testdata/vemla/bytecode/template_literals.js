`abc`;
`a${x}b`;
`${x}`;
`a${"s"}b`;
tag`x${y}z`;
o.m`a${y}`;
o.m`a`;
tag`\unicode${1}`;
