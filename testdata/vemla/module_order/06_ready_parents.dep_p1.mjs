import './06_ready_parents.dep_leaf.mjs';
print('p1');
Promise.resolve().then(() => print('p1 job'));
