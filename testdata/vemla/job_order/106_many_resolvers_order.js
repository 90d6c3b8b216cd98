var rs = [];
for (let i = 0; i < 5; i++) new Promise(r => rs.push(r)).then(() => print('p', i));
rs.reverse().forEach(r => r());
